# Builds 32-bit x86 Linux programs with the host's compilers (Debian's
# g++-multilib) and runs them under qemu-i386 (qemu-user from Debian 12's
# backports, as 32-bit Wine uses it; scripts/setup.sh): this kernel cannot
# execute 32-bit code itself. Only the portable code and its
# tests build here, with the i686 call of declared functions.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(triple i686-linux-gnu)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386)
# Debian's compilers make position-independent programs, so the libraries
# built with this file (libjpeg-turbo's assembly too) must be PIC as well.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
