# Cross build for the reader: 32-bit ARM, soft-float EABI, unsigned char,
# with Debian's arm-linux-gnueabi compilers. Test programs run under
# qemu-arm, so ctest works on an x86-64 machine.
#
#   cmake -S . -B build/arm -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabi.cmake \
#     -DQUARN_SDL=OFF -DQUARN_BENCH=OFF
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(QUARN_ARM_TRIPLE arm-linux-gnueabi)
set(QUARN_ARM_SYSROOT /usr/${QUARN_ARM_TRIPLE})

set(CMAKE_C_COMPILER ${QUARN_ARM_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${QUARN_ARM_TRIPLE}-g++)

# unsigned char is ARM's default already; saying it keeps the build honest
# should the compiler's default ever differ.
# -Wno-psabi: GCC 7.1 changed how arguments with 64-bit alignment are passed
# on ARM and notes every call that is affected (std::vector<int64_t>
# iterators, say). That only matters when linking code built by a GCC older
# than 7.1; everything here, the C++ library included, comes from one
# compiler.
set(CMAKE_C_FLAGS_INIT "-mfloat-abi=soft -funsigned-char -Wno-psabi")
set(CMAKE_CXX_FLAGS_INIT "-mfloat-abi=soft -funsigned-char -Wno-psabi")

set(CMAKE_FIND_ROOT_PATH ${QUARN_ARM_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L ${QUARN_ARM_SYSROOT})
