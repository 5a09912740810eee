# Front door: `make run`, `make test`, `make bench`.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all deps build test run bench clean

all: build

deps:
	@bash scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	@bash scripts/run-demo $(BUILD)

bench: build
	@bash scripts/run-bench $(BUILD)

clean:
	rm -rf $(BUILD)
