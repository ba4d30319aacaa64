# Thin wrapper around CMake: every target first installs what it needs.
# BUILD names the build folder, so that several builds can live side by side.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all deps configure build run test bench fuzz sanitize cross clean

all: build

deps:
	@scripts/install-deps.sh build test

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@exec $(BUILD)/app/orvessa

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The benchmarks and the whole-program measurements, with the ratio table;
# never part of `make test`, which only builds them.
bench:
	@scripts/install-deps.sh build test bench
	@$(MAKE) --no-print-directory build BUILD=$(BUILD)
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

# The core and its tests cross-built for aarch64, armhf, s390x and i686, and
# run there under qemu-user; each in build-cross/<triple>.
cross:
	@scripts/install-deps.sh cross
	@JOBS=$(JOBS) scripts/cross.sh

clean:
	@rm -rf $(BUILD)
