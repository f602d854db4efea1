# The two everyday commands. Both do all the set-up they need on a fresh Debian machine.
#   make test   bootstrap, configure, build, run the whole test suite
#   make demo   the wizard's main job against simulated access points on loopback
PRESET ?= ci
BUILD := build/$(PRESET)
# valgrind cannot run a sanitizer build; it checks the ci build then.
VALGRIND_PRESET := $(if $(filter asan fuzz,$(PRESET)),ci,$(PRESET))

.PHONY: all bootstrap configure build test check demo format-check clean asan valgrind-core fuzz-smoke
# The stages of `make test` run one after the other, so the first failure is the last
# thing on screen and names its stage; each stage's own build uses two jobs already.
.NOTPARALLEL:

all: build

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

# The whole suite in the $(PRESET) build, the same suite built with ASan and UBSan, the
# core's unit tests under valgrind, then a bounded run of every fuzz target.
test: check asan valgrind-core fuzz-smoke

check: build format-check
	@ctest --preset $(PRESET) || { echo "test: the test suite failed in $(BUILD)" >&2; exit 1; }

asan: bootstrap
	@echo "asan: building and running the test suite with AddressSanitizer and UBSan (build/asan)"
	@cmake --preset asan >/dev/null && cmake --build --preset asan || { echo "asan: the build failed" >&2; exit 1; }
	@ctest --preset asan || { echo "asan: the test suite failed under the sanitizers (build/asan)" >&2; exit 1; }

valgrind-core: bootstrap
	@$(MAKE) --no-print-directory build PRESET=$(VALGRIND_PRESET) >/dev/null
	@echo "valgrind: the core unit tests under memcheck"
	@scripts/valgrind-core build/$(VALGRIND_PRESET)

fuzz-smoke: bootstrap
	@echo "fuzz-smoke: building the fuzz targets and running each for $${FUZZ_SECONDS:-25} s"
	@scripts/fuzz-smoke

demo: build
	@scripts/demo $(BUILD)

format-check: bootstrap
	@scripts/format-check

clean:
	rm -rf build
