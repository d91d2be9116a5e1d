# Sourced by the release tests that check a refusal happens before anything
# is installed or built: plant_refusing_tools DIR puts stand-ins for the
# build and package tools in DIR/bin, each noting its call in DIR/called
# and failing.
plant_refusing_tools() {
    local dir=$1 tool
    mkdir -p "$dir/bin"
    for tool in cmake ninja apt-get dpkg-query git zip arm-linux-gnueabi-g++; do
        printf '#!/bin/sh\necho "%s $*" >>"%s/called"\nexit 99\n' "$tool" "$dir" >"$dir/bin/$tool"
        chmod +x "$dir/bin/$tool"
    done
}
