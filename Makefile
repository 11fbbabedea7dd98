# Shorthands for tools/dev.sh, which installs missing packages, builds and runs.
.PHONY: run test ci
run:
	bash tools/dev.sh run
test:
	bash tools/dev.sh test
ci:
	bash tools/dev.sh ci
