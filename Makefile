# The two set-up commands: `make run` and `make test`.
BUILD      ?= build
BUILD_SAN  ?= build-sanitize
BUILD_BENCH ?= build-bench
BENCH_ARGS ?=
BUILD_FUZZ ?= build-fuzz
BUILD_TSAN ?= build-tsan
JOBS       ?= $(shell nproc)
# In a window where there is a display; otherwise 5 s headless, the log on
# the terminal and the last frame in $(BUILD)/run.png.
HAVE_DISPLAY := $(DISPLAY)$(WAYLAND_DISPLAY)
RUN_ARGS   ?= $(if $(HAVE_DISPLAY),,--headless --seconds 5 --screenshot $(BUILD)/run.png)

.PHONY: all deps configure build run test test-sanitize bench fuzz test-tsan clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

# Builds only the game (its program, its libraries and its package), not the
# tests and benchmarks.
run: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target corbell
	CORBELL_PACKAGE_ARCHIVE=$(CURDIR)/$(BUILD)/corbell.apk ./$(BUILD)/app/corbell $(RUN_ARGS)
ifeq ($(HAVE_DISPLAY),)
ifeq ($(origin RUN_ARGS),file)
	@echo "make run: no display here, so the game ran 5 s headless and drew its last frame into $(BUILD)/run.png."
	@echo "make run: on a desktop it opens a window; here xvfb-run -a make run RUN_ARGS='--seconds 10 --screenshot shot.png' plays it in a virtual one."
endif
endif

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

# libFuzzer targets (clang, address and undefined-behaviour sanitizers); run
# them with fuzz/run.sh, e.g. `bash fuzz/run.sh build-fuzz 60`.
$(BUILD_FUZZ)/build.ninja: | deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORBELL_FUZZ=ON -DCORBELL_BENCH=OFF

fuzz: deps $(BUILD_FUZZ)/build.ninja
	cmake --build $(BUILD_FUZZ) --target fuzz_all -j $(JOBS)

# The tests of the threaded parts under ThreadSanitizer (unoptimised, so the
# reports name every function). Only these test programs are built; all of
# their tests run, except those in TSAN_KNOWN (a known finding waiting for
# its fix, listed in the commit that added it).
TSAN_PROGRAMS ?= framework_foundation_tests framework_tables_tests platform_engine_tests \
                 platform_prefs_tests platform_archive_tests platform_net_tests \
                 framework_resources_tests framework_services_tests platform_audio_tests framework_sdk_tests platform_sdk_tests
TSAN_KNOWN    ?= NONE_KNOWN

$(BUILD_TSAN)/build.ninja: | deps
	cmake -S . -B $(BUILD_TSAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORBELL_BENCH=OFF \
	  "-DCMAKE_CXX_FLAGS=-fsanitize=thread -fno-omit-frame-pointer" "-DCMAKE_C_FLAGS=-fsanitize=thread" \
	  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread

test-tsan: deps $(BUILD_TSAN)/build.ninja
	cmake --build $(BUILD_TSAN) -j $(JOBS) --target $(TSAN_PROGRAMS)
	@# libstdc++ 12's atomic<shared_ptr> reads its pointer under its lock bit
	@# and unlocks without release order: a report inside the system library.
	@# Mesa's software GL (a window under Xvfb) syncs its own drawing threads
	@# in code the sanitizer does not see: reports inside that library too.
	printf 'race:std::_Sp_atomic\nrace:swrast_dri.so\n' > $(BUILD_TSAN)/tsan.supp
	TSAN_OPTIONS="suppressions=$(CURDIR)/$(BUILD_TSAN)/tsan.supp second_deadlock_stack=1" \
	  ctest --test-dir $(BUILD_TSAN) --output-on-failure -j $(JOBS) -E '_NOT_BUILT|$(TSAN_KNOWN)'

clean:
	rm -rf $(BUILD) $(BUILD_SAN)
