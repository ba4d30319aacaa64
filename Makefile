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
.PHONY: test-trixie test-forky package-trixie

# $(call preset,NAME): configure $(BUILD) with the preset NAME.
preset = cmake --preset $(1) -B $(BUILD) > /dev/null
# $(call preset_once,NAME): the same, unless $(BUILD) is configured already;
# then it keeps its preset (`make run` after `make test` reuses that build).
preset_once = test -f $(BUILD)/CMakeCache.txt || $(call preset,$(1))
# A build folder that a run as root left behind cannot be written by a
# user: say so, and how to get out of it, before anything fails inside it.
writable = bad=$$(find $(BUILD) -maxdepth 1 ! -writable -print -quit 2> /dev/null); \
  [ -z "$$bad" ] || { echo "make: $$bad belongs to $$(stat -c %U "$$bad"), and $$(id -un) may not write it" \
  "(left by a run as root?): remove the folder (sudo rm -rf $(BUILD)) or build in another (BUILD=...)" >&2; exit 1; }
# $(call quietly,COMMAND): COMMAND's output goes to $(BUILD)/make.log, and
# is shown only when COMMAND fails.
quietly = $(1) > $(BUILD)/make.log 2>&1 || { cat $(BUILD)/make.log >&2; exit 1; }
# $(call with_progress,COMMAND): the same, and on a terminal one line that
# counts the build's steps ("[ 45%]" lines of CMake's makefiles) as they go.
with_progress = if [ -t 2 ]; then \
    { $(1) 2>&1; echo $$? > $(BUILD)/make.status; } | tee $(BUILD)/make.log | \
      awk '/^\[ *[0-9]+%\]/ { n++; p = $$0; sub(/^\[ */, "", p); sub(/%.*/, "", p); \
                               printf "\rbuilding: step %d, %d%%", n, p > "/dev/stderr"; fflush("/dev/stderr") } \
           END { if (n) printf "\r\033[K" > "/dev/stderr" }'; \
    [ "$$(cat $(BUILD)/make.status)" = 0 ] || { cat $(BUILD)/make.log >&2; exit 1; }; \
  else $(call quietly,$(1)); fi
# ctest's lines for each test that started or passed, and its preamble.
ctest_chatter = ^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +\#[0-9]+: .* Passed +[0-9.]+ sec$$|^Test project |^Internal ctest changing

all: build

# The program alone needs the build group only.
deps:
	@scripts/install-deps.sh build

configure: deps
	@$(writable)
	@$(call preset_once,default)

build: configure
	@$(call quietly,cmake --build $(BUILD) -j $(JOBS))

run: build
	@exec $(BUILD)/app/orvessa

# The tests, and the benchmarks built (never run) so that they cannot rot,
# with warnings as errors.
test:
	@scripts/install-deps.sh build test
	@$(writable)
	@$(call preset,ci)
	@$(call with_progress,cmake --build $(BUILD) -j $(JOBS))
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

# The Debian package, in $(BUILD)/package, built from debian/ by
# dpkg-buildpackage with Debian's flags, and checked by lintian, the
# desktop file and metainfo validators and scripts/check-package.sh. Its
# version names the Debian release it is built on (1.2.0-1~deb12u1 on
# Debian 12). The tests are `make test`'s, so the package's build leaves
# them out (nocheck; dpkg-buildpackage alone runs them). ARCH=arm64 or
# ARCH=armhf cross-builds the Raspberry Pi package instead with
# dpkg-buildpackage -a, in a clean Debian 12 root with both architectures
# (build-pi/root), runs the tests that need no X display under qemu-user
# there, and leaves it in build-<arch>/package.
ARCH ?=
# Builds in a clean root take JOBS when given, 4 otherwise.
ROOT_JOBS = $(if $(filter command line environment,$(origin JOBS)),$(JOBS),4)
package:
ifeq ($(ARCH),)
	@scripts/install-deps.sh build package
	@$(writable)
	@DEB_BUILD_OPTIONS="nocheck $(DEB_BUILD_OPTIONS)" DEB_BUILD_PROFILES="nocheck $(DEB_BUILD_PROFILES)" \
	  JOBS=$(JOBS) scripts/debian-package.sh $(BUILD)
	@scripts/check-package.sh $(BUILD)
else
	@scripts/install-deps.sh package
	@JOBS=$(ROOT_JOBS) scripts/cross-package.sh $(ARCH)
endif

# Each package installed, used and purged in a clean root of the Debian
# release it was built for: this system's package, and the Debian 13 one
# built in the Debian 13 root of test-trixie.
package-test: package package-trixie
	@scripts/package-test.sh $(BUILD)
	@scripts/package-test.sh build-trixie

# The core and its tests cross-built for s390x and i686 (and, when named,
# aarch64 and armhf: scripts/cross.sh TRIPLE), and run there under
# qemu-user; each in build-cross/<triple>.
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

# The whole `make test` from a copy of the checkout's tracked files in a
# clean Debian 13 root (build-trixie/root; the root itself is made once by
# mmdebstrap and cached), and the Debian 13 package built in that same root
# (build-trixie/package). test-forky does `make test` on Debian testing.
# Root only, as CI runs them. JOBS defaults to 4 there.
test-trixie:
	@scripts/install-deps.sh package
	@JOBS=$(ROOT_JOBS) scripts/root-test.sh trixie build-trixie test package
test-forky:
	@scripts/install-deps.sh package
	@JOBS=$(ROOT_JOBS) scripts/root-test.sh forky build-forky test
# The Debian 13 package alone, built on in the root of test-trixie when its
# sources are still the checkout's.
package-trixie:
	@scripts/install-deps.sh package
	@JOBS=$(ROOT_JOBS) scripts/root-test.sh trixie build-trixie package

clean:
	@rm -rf $(BUILD)
