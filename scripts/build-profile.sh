# Sourced by the build scripts: the generator of a new build folder.
# Ninja when present (it schedules the many small targets better than make);
# a folder already configured keeps the generator it was made with.
#   generator_args <build folder>   prints the cmake arguments
generator_args() {
  if [ ! -f "$1/CMakeCache.txt" ] && command -v ninja >/dev/null; then
    echo "-G Ninja"
  fi
}

# timed <label> <command...>: runs the command and prints its wall time, so
# that every run shows where its time goes.
timed() {
  local label=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  echo "time: $label: $(( SECONDS - start )) s$([ $status -eq 0 ] || echo " (failed, exit $status)")" >&2
  return $status
}

# test_jobs: how many tests ctest runs at once. Most tests spend their time
# waiting on the simulated controller and on timers, so on a small machine
# four at a time keep two cores busy where two at a time leave them idle half
# the time; larger machines run one per core.
test_jobs() {
  local cores
  cores=$(nproc)
  echo $(( cores > 4 ? cores : 4 ))
}
