// The page's scripts as a player's browser loads them: without the
// comments and the indentation, which only their readers need, since the
// player's files have a budget. acorn parses them, so that nothing inside
// a string, a template or a regular expression is taken for a comment.
//   node strip_comments.cjs ACORN IN OUT
'use strict';
const fs = require('node:fs');

const [acornPath, input, output] = process.argv.slice(2);
if (!output) {
  console.error('usage: node strip_comments.cjs ACORN IN OUT');
  process.exit(2);
}
const acorn = require(acornPath);
const options = { ecmaVersion: 2022, sourceType: 'module' };

// A comment becomes a space, so that the tokens beside it stay apart, or a
// line break where it held one, which may end a statement.
function withoutComments(text) {
  const comments = [];
  acorn.parse(text, { ...options, onComment: (block, t, start, end) => comments.push([start, end]) });
  let out = '', at = 0;
  for (const [start, end] of comments) {
    out += text.slice(at, start) + (/[\n\r\u2028\u2029]/.test(text.slice(start, end)) ? '\n' : ' ');
    at = end;
  }
  return out + text.slice(at);
}

// Leading and trailing spaces off every line that does not continue a
// template, then the empty lines.
function withoutIndentation(text) {
  const kept = [];  // [start, end) of template text, whose spaces are the string's
  for (const token of acorn.tokenizer(text, options)) {
    if (token.type.label === 'template') kept.push([token.start, token.end]);
  }
  const inTemplate = (pos) => kept.some(([s, e]) => pos > s && pos <= e);
  const lines = text.split('\n');
  let pos = 0;
  const out = [];
  for (const line of lines) {
    const t = inTemplate(pos) ? line : line.trim();
    if (t !== '') out.push(t);
    pos += line.length + 1;
  }
  return `${out.join('\n')}\n`;
}

const source = fs.readFileSync(input, 'utf8');
const stripped = withoutIndentation(withoutComments(source));
// The same program, token for token.
const tokens = (t) => [...acorn.tokenizer(t, options)].map((k) => `${k.type.label} ${k.value}`).join('\n');
if (tokens(stripped) !== tokens(source)) {
  console.error(`strip_comments: ${input} would change as a program`);
  process.exit(1);
}
fs.writeFileSync(output, stripped);
