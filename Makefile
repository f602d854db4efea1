# The two everyday commands. Both do all the set-up they need on a fresh Debian machine.
#   make test   bootstrap, configure, build, run the whole test suite
#   make demo   the wizard's main job against simulated access points on loopback
PRESET ?= ci
BUILD := build/$(PRESET)
# valgrind cannot run a sanitizer build; it checks the ci build then.
VALGRIND_PRESET := $(if $(filter asan fuzz,$(PRESET)),ci,$(PRESET))

.PHONY: all bootstrap configure build test check demo format-check clean asan valgrind-core fuzz-smoke skips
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
# core's unit tests under valgrind, then a bounded run of every fuzz target; last, every
# test either suite skipped, with its reason.
test: check asan valgrind-core fuzz-smoke skips

# Each suite run leaves its results (JUnit) in its build; scripts/check-skips lists the
# skips in them and fails on any that tests/expected-skips.txt does not list. The outputs
# are kept whole, since the reasons (and any failure before a skip) are read from them.
ctest_results = --output-junit $(CURDIR)/$(1)/test-results.xml --test-output-size-passed 1048576 \
    --test-output-size-failed 1048576

check: build format-check
	@rm -f $(BUILD)/test-results.xml; status=0; ctest --preset $(PRESET) $(call ctest_results,$(BUILD)) || status=$$?; \
	scripts/check-skips $(BUILD)/test-results.xml || status=1; \
	[ $$status -eq 0 ] || { echo "test: the test suite failed in $(BUILD)" >&2; exit 1; }

asan: bootstrap
	@echo "asan: building and running the test suite with AddressSanitizer and UBSan (build/asan)"
	@cmake --preset asan >/dev/null && cmake --build --preset asan || { echo "asan: the build failed" >&2; exit 1; }
	@rm -f build/asan/test-results.xml; status=0; ctest --preset asan $(call ctest_results,build/asan) || status=$$?; \
	scripts/check-skips build/asan/test-results.xml || status=1; \
	[ $$status -eq 0 ] || { echo "asan: the test suite failed under the sanitizers (build/asan)" >&2; exit 1; }

valgrind-core: bootstrap
	@$(MAKE) --no-print-directory build PRESET=$(VALGRIND_PRESET) >/dev/null
	@echo "valgrind: the core unit tests under memcheck"
	@scripts/valgrind-core build/$(VALGRIND_PRESET)

fuzz-smoke: bootstrap
	@echo "fuzz-smoke: building the fuzz targets and running each for $${FUZZ_SECONDS:-15} s"
	@scripts/fuzz-smoke

# The closing summary of `make test`: what the two suite runs skipped, and why.
skips:
	@echo "== skipped tests, with their reasons ($(BUILD) and build/asan)"
	@scripts/check-skips --summary $(BUILD)/test-results.xml build/asan/test-results.xml

demo: build
	@scripts/demo $(BUILD)

format-check: bootstrap
	@scripts/format-check

clean:
	rm -rf build
