# Sourced by bash in a private mount namespace of a test's own: empties folders there
# (/tmp, a home) while what the test runs from stays where it was. A clone in the user's
# home or under /tmp holds the program, its bundle and the test's work folder; hidden
# with the rest, the program could not even start.
#
#   empty_folder_keeping FOLDER MODE PATH...  mounts an empty tmpfs (MODE) over FOLDER,
#                                             then binds each PATH that lay under it back
#                                             in at its own name (folders made as needed)
#   not_kept_under FOLDER FIND-TEST...        what find's test matches under FOLDER, but
#                                             for the paths bound back in and the folders
#                                             made to hold them
kept_paths=()

empty_folder_keeping() {
  local folder mode=$2 k real fd i
  folder=$(realpath -e "$1") || return 1
  shift 2
  local fds=() paths=()
  for k in "$@"; do
    real=$(realpath -e "$k") || { echo "cannot keep $k: it does not exist"; return 1; }
    case "$real/" in "$folder"/?*) ;; *) continue ;; esac
    # Opened before the folder is covered: the descriptor still reaches the original.
    exec {fd}<"$real" || return 1
    fds+=("$fd") paths+=("$real")
  done
  mount -t tmpfs -o mode="$mode" tmpfs "$folder" || return 1
  for i in "${!paths[@]}"; do
    # --no-canonicalize: resolved by name, /proc's link would name the covered path,
    # which now leads into the empty tmpfs.
    mkdir -p "${paths[i]}" && mount --no-canonicalize --bind "/proc/$$/fd/${fds[i]}" "${paths[i]}" || return 1
    eval "exec ${fds[i]}<&-"
    kept_paths+=("${paths[i]}")
  done
}

not_kept_under() {
  local folder=$1 k
  shift
  local prune=()
  for k in "${kept_paths[@]}"; do
    prune+=(-path "$(printf '%s' "$k" | sed 's/[][*?\\]/\\&/g')" -o)
  done
  find "$folder" -mindepth 1 \( "${prune[@]}" -false \) -prune -o \( "$@" \) -print |
    while IFS= read -r p; do
      for k in "${kept_paths[@]}"; do
        case "$k/" in "$p"/*) continue 2 ;; esac
      done
      printf '%s\n' "$p"
    done
}
