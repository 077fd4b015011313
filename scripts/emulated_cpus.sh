# The older x86-64 processors that the tests run on under qemu-x86_64, for
# scripts that source this file. emulated_cpu NAME sets qemu_cpu to the
# model to give `qemu-x86_64 -cpu`, and expected_variant to the build of
# the determinant's hot loop that determinant() must choose there:
#   Nehalem   no AVX:               the plain build
#   Haswell   AVX2 but no AVX-512:  the AVX2 build
# shellcheck shell=bash
EMULATED_CPUS="Nehalem Haswell"
# shellcheck disable=SC2034 # qemu_cpu and expected_variant are the caller's
emulated_cpu() {
  case $1 in
    Nehalem) qemu_cpu=Nehalem; expected_variant=PLAIN ;;
    # qemu cannot emulate these system and TSX features of Haswell and warns
    # about each at every start, on the program's standard error.
    Haswell) qemu_cpu=Haswell,-pcid,-x2apic,-tsc-deadline,-invpcid,-hle,-rtm; expected_variant=AVX2 ;;
    *) echo "no such processor here: $1 (there are: $EMULATED_CPUS)" >&2; return 2 ;;
  esac
}
