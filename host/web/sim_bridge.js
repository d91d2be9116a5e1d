// Appended to quarn-sim.js (inside the module): a script goes to the runner
// through the heap, whatever its size; a string argument of ccall would be
// copied onto the small stack.
Module['runScript'] = function (script, dir, root, width, height, strict, noFonts, checkPanel) {
  var bytes = typeof script === 'string' ? new TextEncoder().encode(script) : script;
  var at = _malloc(bytes.length || 1);
  if (!at) throw new Error('no memory for a script of ' + bytes.length + ' bytes');
  HEAPU8.set(bytes, at);
  try {
    return Module['ccall']('web_sim_run', 'string',
                           ['number', 'number', 'string', 'string', 'number', 'number', 'number',
                            'number', 'number'],
                           [at, bytes.length, dir, root, width, height, strict, noFonts,
                            checkPanel]);
  } finally {
    _free(at);
  }
};
