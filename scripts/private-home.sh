# Sourced by the desktop scripts: makes $scratch, a private folder (mode 700) named after
# $1, and points HOME and the XDG folders into it, so that tests never touch the user's
# own settings.
scratch=$(mktemp -d "/tmp/$1.XXXXXX")
chmod 700 "$scratch"
export XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/config" \
       XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache" HOME="$scratch/home"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
