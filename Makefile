# The two everyday commands. Both do all the set-up they need on a fresh Debian machine.
#   make test   bootstrap, configure, build, run the whole test suite
#   make demo   the wizard's main job against simulated access points on loopback
PRESET ?= ci
BUILD := build/$(PRESET)

.PHONY: all bootstrap configure build test demo format-check clean asan

all: build

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

test: build format-check
	@ctest --preset $(PRESET)

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

demo: build
	@scripts/demo $(BUILD)

format-check: bootstrap
	@scripts/format-check

clean:
	rm -rf build
