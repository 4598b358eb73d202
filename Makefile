# The two set-up commands: `make run` and `make test`.
BUILD      ?= build
BUILD_SAN  ?= build-sanitize
BUILD_BENCH ?= build-bench
BENCH_ARGS ?=
JOBS       ?= $(shell nproc)
RUN_ARGS   ?= --headless --seconds 5

.PHONY: all deps configure build run test test-sanitize bench clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	CORBELL_PACKAGE_ARCHIVE=$(CURDIR)/$(BUILD)/corbell.apk ./$(BUILD)/app/corbell $(RUN_ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

$(BUILD_SAN)/build.ninja: | deps
	cmake -S . -B $(BUILD_SAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORBELL_SANITIZE=ON -DCORBELL_BENCH=OFF

test-sanitize: deps $(BUILD_SAN)/build.ninja
	cmake --build $(BUILD_SAN) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(BUILD_SAN) --output-on-failure -j $(JOBS)

# Release build of the benchmarks, run with a summary of the ratios
# (BENCH_ARGS passes options on, e.g. BENCH_ARGS=--benchmark_min_time=0.01).
$(BUILD_BENCH)/build.ninja: | deps
	cmake -S . -B $(BUILD_BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORBELL_BENCH=ON

bench: deps $(BUILD_BENCH)/build.ninja
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	bash bench/summary.sh $(BUILD_BENCH)/bench $(BENCH_ARGS)

clean:
	rm -rf $(BUILD) $(BUILD_SAN)
