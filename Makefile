# The two everyday commands: `make run` and `make test`. Both install what is missing first.
#   make test         the unit, integration and end-to-end tests, the same suite again under
#                     AddressSanitizer and UndefinedBehaviorSanitizer, a short run of every
#                     fuzzer and the package test, with the time each phase took
#   make check        the plain suite alone (quicker while working)
#   make package      the Debian package build/zendrov_<version>_<arch>.deb
#   make test-package the package checked (lintian, desktop entry, metainfo) and installed,
#                     started and purged in a throw-away minimal Debian root
BUILD_DIR ?= build
SAN_BUILD_DIR ?= build-san
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30

.PHONY: all deps configure build run test check test-sanitize fuzz package test-package clean

all: build

deps:
	./scripts/install-deps

configure:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: deps build
	./$(BUILD_DIR)/zendrov

check: deps build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(SAN_BUILD_DIR) -DCMAKE_BUILD_TYPE=Debug -DZENDROV_SANITIZE=ON
	cmake --build $(SAN_BUILD_DIR) -j $(JOBS)
	ctest --test-dir $(SAN_BUILD_DIR) --output-on-failure -j $(JOBS)

fuzz: deps
	./scripts/run-fuzzers $(FUZZ_SECONDS)

package: deps build
	cmake --build $(BUILD_DIR) --target package

# Once per `make test`, outside both CTest runs: it needs root, the network on a fresh machine,
# and a few minutes.
test-package: package
	./scripts/test-package $(BUILD_DIR)

# Everything above in one command, phases side by side where they allow it (see the script),
# with the time each took printed at the end.
test:
	JOBS=$(JOBS) FUZZ_SECONDS=$(FUZZ_SECONDS) BUILD_DIR=$(BUILD_DIR) SAN_BUILD_DIR=$(SAN_BUILD_DIR) \
	    ./scripts/test-everything

clean:
	rm -rf $(BUILD_DIR) $(SAN_BUILD_DIR) build-fuzz
