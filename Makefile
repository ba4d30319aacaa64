# Thin wrapper around CMake: every target first installs what it needs, then
# configures with a preset of CMakePresets.json. BUILD names the build
# folder, so that several builds can live side by side.
BUILD ?= build
JOBS  ?= $(shell nproc)
# The builds print nothing but what matters: no "Entering directory" lines
# from the make that CMake runs under this one, no build progress (the
# build's output is shown when it fails), and of ctest's report the
# failures and the summary.
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build run test bench fuzz sanitize cross package package-test windows windows-test clean

# $(call preset,NAME): configure $(BUILD) with the preset NAME.
preset = cmake --preset $(1) -B $(BUILD) > /dev/null
# $(call preset_once,NAME): the same, unless $(BUILD) is configured already;
# then it keeps its preset (`make run` after `make test` reuses that build).
preset_once = test -f $(BUILD)/CMakeCache.txt || $(call preset,$(1))
# $(call quietly,COMMAND): COMMAND's output goes to $(BUILD)/make.log, and
# is shown only when COMMAND fails.
quietly = $(1) > $(BUILD)/make.log 2>&1 || { cat $(BUILD)/make.log >&2; exit 1; }
# ctest's lines for each test that started or passed, and its preamble.
ctest_chatter = ^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +\#[0-9]+: .* Passed +[0-9.]+ sec$$|^Test project |^Internal ctest changing

all: build

# The program alone needs the build group only.
deps:
	@scripts/install-deps.sh build

configure: deps
	@$(call preset_once,default)

build: configure
	@$(call quietly,cmake --build $(BUILD) -j $(JOBS))

run: build
	@exec $(BUILD)/app/orvessa

# The tests, and the benchmarks built (never run) so that they cannot rot,
# with warnings as errors.
test:
	@scripts/install-deps.sh build test
	@$(call preset,ci)
	@$(call quietly,cmake --build $(BUILD) -j $(JOBS))
	@status=0; ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) > $(BUILD)/ctest.log 2>&1 || status=$$?; \
	  grep -v -E '$(ctest_chatter)' $(BUILD)/ctest.log; exit $$status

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
