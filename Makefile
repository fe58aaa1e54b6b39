# make run   builds the programs and starts 1989TALY in this terminal on the demo machine.
# make test  builds everything and runs every test: once with warnings as errors, once more
#            under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzzers briefly.

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
MACHINE    ?= $(CURDIR)/machine
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build programs run test test-fast test-asan asan-build asan-tests fuzz \
        fuzz-build fuzz-run bench format format-check clean

all: build

deps:
	@tools/ensure_deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALDEN_WERROR=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

programs: configure
	@cmake --build $(BUILD) -j $(JOBS) --target programs

run: programs
	@tools/run_demo.sh $(BUILD)/bin "$(MACHINE)"

test-fast: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

asan-build: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVALDEN_WERROR=ON \
	  -DKORVALDEN_SANITIZE=ON -DKORVALDEN_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

asan-tests:
	@ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

test-asan: asan-build
	@$(MAKE) --no-print-directory asan-tests

fuzz-build: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DKORVALDEN_FUZZ=ON -DKORVALDEN_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all

fuzz-run:
	@tools/run_fuzzers.sh $(FUZZ_BUILD)/fuzz 20

fuzz: fuzz-build
	@$(MAKE) --no-print-directory fuzz-run

# The fast tier's tests leave most cores idle (they wait on the programs they start), so the
# sanitizer and fuzzer builds run beside them, their output kept in a log that is shown when
# one fails; then the sanitized tests and the fuzzers, each with the whole machine.
test: build
	@log=$(BUILD)/tier-builds.log; \
	  $(MAKE) --no-print-directory asan-build fuzz-build >"$$log" 2>&1 & builds=$$!; \
	  ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS); fast=$$?; \
	  wait $$builds; built=$$?; \
	  if [ $$built -ne 0 ]; then cat "$$log"; echo "make test: the sanitizer or fuzzer build failed" >&2; fi; \
	  [ $$fast -eq 0 ] && [ $$built -eq 0 ]
	@$(MAKE) --no-print-directory asan-tests
	@$(MAKE) --no-print-directory fuzz-run

# Every C++ source as .clang-format has it; format-check fails (naming the files) where one
# drifts, format rewrites them.
format: deps
	@git ls-files '*.cpp' '*.h' | xargs -P $(JOBS) -n 16 clang-format -i

format-check: deps
	@git ls-files '*.cpp' '*.h' | xargs -P $(JOBS) -n 16 clang-format --dry-run --Werror

bench: build
	@for b in $(BUILD)/bench/*_bench; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
