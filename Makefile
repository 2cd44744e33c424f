# The two everyday commands: `make run` and `make test`. Both install what is missing first.
#   make test         the unit, integration and end-to-end tests, the same suite again under
#                     AddressSanitizer and UndefinedBehaviorSanitizer, and a short run of every
#                     fuzzer
#   make check        the plain suite alone (quicker while working)
BUILD_DIR ?= build
SAN_BUILD_DIR ?= build-san
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30

.PHONY: all deps configure build run test check test-sanitize fuzz clean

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

test: check test-sanitize fuzz

clean:
	rm -rf $(BUILD_DIR) $(SAN_BUILD_DIR) build-fuzz
