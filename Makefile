# make run: install what is missing, build, start the drill.
# make test: install what is missing, build, run every test (plain and sanitizer builds).
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

.PHONY: all deps build run test test-plain test-sanitize bench install package clean format

all: build

deps:
	bash scripts/install-deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOMURIKA_WERROR=ON

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: deps build
	bash scripts/run.sh $(BUILD)/pomurika

test: deps
	$(MAKE) test-plain test-sanitize

test-plain: build
	cd $(BUILD) && ctest --output-on-failure

$(SANITIZE_BUILD)/CMakeCache.txt:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DPOMURIKA_SANITIZE=ON \
		-DPOMURIKA_WERROR=ON

test-sanitize: $(SANITIZE_BUILD)/CMakeCache.txt
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -L unit

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# $(BUILD)/pomurika_<version>_<arch>.deb with its -dbgsym .deb, .buildinfo and .changes:
# dpkg-buildpackage -us -uc -b from debian/, in a scratch copy of the tree, as an ordinary
# user (nobody when run as root), so the tree gets no obj-*, debian/.debhelper or ../*.deb.
package: deps
	bash scripts/build-deb.sh $(BUILD)

# Figures only: the pattern paints, then start-up, memory and idle CPU against the floor.
bench: deps build
	$(BUILD)/bench_patterns
	/usr/bin/python3 bench/startup.py $(BUILD)/pomurika $(BUILD)/bench_floor

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
