# make run: install what building and running need, build the drill, start it.
# make test: install what the tests need too, build, run every test (plain and sanitizer builds,
# and the tree built, tested and packaged on Debian 13).
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
# What `make build` builds: everything, or the targets named (make build TARGETS=test_judge).
TARGETS ?= all

.PHONY: all deps deps-package deps-test build run test test-plain test-sanitize test-debian13 \
	bench install package clean format screenshot

all: build

deps:
	bash scripts/install-deps.sh run

deps-package:
	bash scripts/install-deps.sh package

deps-test:
	bash scripts/install-deps.sh test

# Configure whenever the folder holds no generated build system, not only when it has no
# cache: a configure that failed or was interrupted leaves a cache behind.
$(BUILD)/Makefile:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOMURIKA_WERROR=ON

build: deps $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS) --target $(TARGETS)

run: deps
	$(MAKE) build TARGETS=pomurika
	bash scripts/run.sh $(BUILD)/pomurika

# The three stages run whatever the others give; each is reported with its time, and the
# run fails at the end if any failed.
test: deps-test
	bash scripts/test.sh "$(MAKE)"

test-plain: build
	cd $(BUILD) && ctest --output-on-failure

$(SANITIZE_BUILD)/Makefile:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DPOMURIKA_SANITIZE=ON \
		-DPOMURIKA_WERROR=ON

test-sanitize: deps $(SANITIZE_BUILD)/Makefile
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -L unit

# The tree on Debian 13 (Qt 6.8) in a debootstrap root of its own, kept in ~/.cache/pomurika.
test-debian13: deps-test
	bash scripts/debian13.sh

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# $(BUILD)/pomurika_<version>_<arch>.deb with its -dbgsym .deb, .buildinfo and .changes:
# dpkg-buildpackage -us -uc -b from debian/, in a scratch copy of the tree, as an ordinary
# user (nobody when run as root), so the tree gets no obj-*, debian/.debhelper or ../*.deb.
package: deps-package
	bash scripts/build-deb.sh $(BUILD)

# Figures only: the pattern paints, then start-up, memory and idle CPU against the floor, then
# what the wrong answer's sound costs.
bench: deps build
	$(BUILD)/bench_patterns
	/usr/bin/python3 bench/startup.py $(BUILD)/pomurika $(BUILD)/bench_floor
	/usr/bin/python3 bench/sound.py $(BUILD)/pomurika $(BUILD)/bench_beep

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h' '*.c')

# docs/screenshot.png, the picture in README.md: the drill played a little on Xvfb with openbox.
screenshot: deps-test build
	/usr/bin/python3 tests/e2e/scenarios.py screenshot $(BUILD)/pomurika
