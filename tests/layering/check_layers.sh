#!/usr/bin/env bash
# Layers point one way: engine <- platform, host <- framework <- widgets <- layouts <- game <- app.
# Fails when a lower layer includes a higher one, or when game names reach engine/.
set -u
root="$1"
cd "$root" || exit 2
status=0

check() {  # folder, pattern of forbidden includes
  local folder="$1" pattern="$2"
  [[ -d "$folder" ]] || return 0
  local hits
  hits=$(grep -rnE "#include \"($pattern)/" "$folder" --include='*.h' --include='*.cpp' || true)
  if [[ -n "$hits" ]]; then
    echo "$folder must not include $pattern:"
    echo "$hits"
    status=1
  fi
}

check engine "platform|host|framework|widgets|game|app|tools"
check host "platform|framework|widgets|game|app|tools"
check framework "platform|game|app|tools"
check widgets "platform|game|app|tools"
check game "platform|tools"
# The progress manager plays the shared sounds and advertisements: game/ may
# use app/common, nothing else of app/.
hits=$(grep -rnE '#include "app/' game --include='*.h' --include='*.cpp' 2>/dev/null | grep -v '#include "game/common/' || true)
if [[ -n "$hits" ]]; then
  echo "game must not include app (other than app/common):"
  echo "$hits"
  status=1
fi

names=$(grep -rnwE "QX[A-Za-z]+|VN[A-Za-z]+|vn::" engine --include='*.h' --include='*.cpp' || true)
if [[ -n "$names" ]]; then
  echo "engine/ must not know game names:"
  echo "$names"
  status=1
fi
exit $status
