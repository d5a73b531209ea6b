#!/usr/bin/env bash
# Layers point one way, in the includes of the sources and in the links of the
# build's targets:
#
#   engine <- platform
#   engine <- host <- framework <- widgets <- layouts <- game <- app
#   app is the composition root: the one place where platform and the game meet.
#
# Inside engine/, platform/ and game/ the modules are layered too (the table
# below). Fails when a folder includes or links one it may not use, or when
# game names reach engine/.
#
#   check_layers.sh SOURCE_DIR [LINK_TABLE]
#   LINK_TABLE: the build's `target|folder|dep=folder,...` lines
#   (tp_write_link_table); without it only the includes are checked.
set -u
root="$1"
links="${2:-}"
cd "$root" || exit 2
status=0

# What each folder may use besides itself. A module key ("engine/core") is
# looked up first, then its top folder ("game"); an entry names a module or a
# whole top folder. A module may always use itself.
declare -A may_use=(
  [engine]="engine/base engine/math engine/io engine/core"
  [engine/math]=""
  [engine/base]="engine/math"
  [engine/io]="engine/base engine/math"
  [engine/core]="engine/base engine/math"
  [engine/actions]="engine/base engine/math engine/core"
  [engine/audio]="engine/base engine/math"
  [engine/render]="engine/base engine/math engine/io engine/core"
  [engine/skeleton]="engine/base engine/math engine/io engine/core engine/render"
  [platform]="engine"
  [platform/runner]="engine"
  [platform/gl]="engine"
  [platform/audio]="engine"
  [platform/shell]="engine platform/runner"
  [platform/headless]="engine platform/runner platform/gl platform/shell"
  [platform/desktop]="engine platform/gl platform/audio platform/shell"
  [host]="engine"
  [framework]="engine host"
  [widgets]="engine host framework"
  [layouts]="engine host framework widgets"
  [game/common]="engine host framework widgets layouts"
  [game/config]="engine host framework widgets layouts game/common"
  [game/gold]="engine host framework widgets layouts game/common game/config"
  [game/hub]="engine host framework widgets layouts game/common game/config game/gold"
  [game/frame]="engine host framework widgets layouts game/common game/config game/gold"
  [game/playtest]="engine host framework widgets layouts game/common game/config game/gold game/frame"
  [game/minigames]="engine host framework widgets layouts game/common game/config game/gold game/frame game/playtest"
  [game]="engine host framework widgets layouts game/common game"
  [app]="engine platform host framework widgets layouts game"
  [tools]="engine platform host framework widgets layouts game"
)
project_folders="engine platform host framework widgets layouts game app tools tests bench"

# The layer key of a path: the module folder inside engine/, platform/ and
# game/, otherwise the top folder.
key_of() {
  local path="$1" top rest
  top="${path%%/*}"
  rest="${path#*/}"
  case "$top" in
    engine|platform|game)
      if [[ "$rest" != "$path" && "$rest" == */* ]]; then
        echo "$top/${rest%%/*}"
        return
      fi
      ;;
  esac
  echo "$top"
}

rules_of() {  # the may-use list of a key; unknown keys use their top folder's
  local key="$1"
  if [[ -v may_use[$key] ]]; then
    echo "$key ${may_use[$key]}"
  elif [[ -v may_use[${key%%/*}] ]]; then
    echo "$key ${may_use[${key%%/*}]}"
  else
    echo "-"  # not a layer (tests, bench): not checked
  fi
}

allowed() {  # from-key to-key
  local rules entry
  rules="$(rules_of "$1")"
  [[ "$rules" == "-" ]] && return 0
  for entry in $rules; do
    [[ "$2" == "$entry" || "$2" == "$entry"/* ]] && return 0
  done
  return 1
}

report() {  # from-key to-key message: says the message when from may not use to
  [[ "$1" == "$2" ]] && return 0
  allowed "$1" "$2" && return 0
  echo "$3"
  status=1
}

# Includes.
while IFS= read -r hit; do
  file="${hit%%:*}"
  rest="${hit#*:}"
  line="${rest%%:*}"
  [[ "${rest#*:}" =~ include[[:space:]]+\"([^\"]+)\" ]] || continue
  target="${BASH_REMATCH[1]}"
  case " $project_folders " in *" ${target%%/*} "*) ;; *) continue ;; esac
  from="$(key_of "$file")"
  report "$from" "$(key_of "$target")" "$file:$line: $from must not include $target"
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' engine platform host framework widgets layouts game app tools \
           --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' 2>/dev/null)

# Links.
if [[ -n "$links" ]]; then
  if [[ ! -s "$links" ]]; then
    echo "no link table at $links"
    status=1
  else
    while IFS='|' read -r target folder deps; do
      [[ -z "$target" ]] && continue
      from="$(key_of "$folder/")"
      IFS=',' read -ra list <<<"$deps"
      for dep in "${list[@]}"; do
        report "$from" "$(key_of "${dep#*=}/")" "target $target ($folder) must not link ${dep%%=*} (${dep#*=})"
      done
    done <"$links"
  fi
fi

names=$(grep -rnwE "QX[A-Za-z]+|VN[A-Za-z]+|vn::" engine --include='*.h' --include='*.cpp' || true)
if [[ -n "$names" ]]; then
  echo "engine/ must not know game names:"
  echo "$names"
  status=1
fi
exit $status
