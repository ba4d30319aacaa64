# Thin wrapper around CMake: every target first installs what it needs, then
# configures with a preset of CMakePresets.json. BUILD names the build
# folder, so that several builds can live side by side.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all deps configure build run test bench fuzz sanitize cross package package-test windows windows-test clean

# $(call preset,NAME): configure $(BUILD) with the preset NAME.
preset = cmake --preset $(1) -B $(BUILD) > /dev/null
# $(call preset_once,NAME): the same, unless $(BUILD) is configured already;
# then it keeps its preset (`make run` after `make test` reuses that build).
preset_once = test -f $(BUILD)/CMakeCache.txt || $(call preset,$(1))

all: build

# The program alone needs the build group only.
deps:
	@scripts/install-deps.sh build

configure: deps
	@$(call preset_once,default)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@exec $(BUILD)/app/orvessa

# The tests, and the benchmarks built (never run) so that they cannot rot,
# with warnings as errors.
test:
	@scripts/install-deps.sh build test
	@$(call preset,ci)
	@cmake --build $(BUILD) -j $(JOBS)
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The benchmarks and the whole-program measurements, with the ratio table;
# never part of `make test`, which only builds them.
bench:
	@scripts/install-deps.sh build bench
	@$(call preset,bench)
	@cmake --build $(BUILD) -j $(JOBS)
	@scripts/bench.sh $(BUILD)

# The libFuzzer targets, built with clang in build-fuzz, FUZZ_SECONDS each;
# fails on any finding.
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps.sh build fuzz
	@FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz.sh

# The test suites once more under AddressSanitizer and UBSan, in build-asan.
sanitize:
	@scripts/install-deps.sh build test
	@JOBS=$(JOBS) scripts/sanitize.sh

# The Debian package, in $(BUILD)/package, checked by lintian and the
# desktop file and metainfo validators.
package:
	@scripts/install-deps.sh build package
	@$(MAKE) --no-print-directory build BUILD=$(BUILD)
	@rm -f $(BUILD)/package/orvessa_*.deb
	@cmake --build $(BUILD) --target package > /dev/null
	@scripts/check-package.sh $(BUILD)

# The package installed, used and purged in a clean Debian 12 root.
package-test: package
	@scripts/package-test.sh $(BUILD)

# The core and its tests cross-built for aarch64, armhf, s390x and i686, and
# run there under qemu-user; each in build-cross/<triple>.
cross:
	@scripts/install-deps.sh cross
	@JOBS=$(JOBS) scripts/cross.sh

# Orvessa for 64-bit Windows, cross-built with MinGW-w64 against a Qt for
# Windows that is built once per machine and cached: build-windows/ holds the
# two programs, the zip and the installer. windows-test tries them under Wine.
windows:
	@scripts/install-deps.sh windows
	@JOBS=$(JOBS) scripts/windows.sh

windows-test: windows
	@JOBS=$(JOBS) scripts/windows-test.sh

clean:
	@rm -rf $(BUILD)
