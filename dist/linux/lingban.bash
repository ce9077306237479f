# Bash completion for lingban: its options, the layout words of --export and --mode, and file
# names after the options that take a path.
_lingban() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  case $prev in
    --export|--mode)
      mapfile -t COMPREPLY < <(compgen -W 'poster single screen' -- "$cur")
      return ;;
    --out|--text|--shot)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      compopt -o filenames 2>/dev/null
      return ;;
    --seed|--arrange|--circle|--w|--h|--font|--center-mm|--fixed|--paper|--cosmos|--halo|--halo-len|--shot-delay|--monitor)
      return ;;  # a value of the user's own
  esac
  local options='--help --version --selftest
    --mode --circle-page --fullscreen --cosmos --halo --halo-len --paper --shot --shot-delay --monitor
    --export --out --seed --a3 --grid --daily --radical --fill --no-coin --arrange --circle
    --w --h --font --center-mm --fixed --text --vector --one-page'
  mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
}
complete -F _lingban lingban
