# Cross-compiling for 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu) against
# Debian's arm64 library packages installed beside the native ones (multiarch: headers in
# /usr/include, libraries in /usr/lib/aarch64-linux-gnu). The programs built run under qemu-user,
# which is how ctest and the build's own generators (the placeholder pack) run them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for the arm64 packages")

# The cross toolchain's own sysroot first, then the multiarch folders of the host's /usr; programs
# (javac, the native pkg-config wrappers) come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# No -L /usr/aarch64-linux-gnu: with the arm64 libc installed beside the native one, the loader
# there (the cross toolchain's, an older build of the same glibc) would be mixed with the arm64
# libc.so.6 that the host's library cache names, and threaded programs hang on exit. Without -L
# qemu takes the multiarch loader, /lib/ld-linux-aarch64.so.1, which matches its libc.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
