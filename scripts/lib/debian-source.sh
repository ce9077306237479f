# Debian source packages fetched through a private apt configuration, for the libraries this
# program compiles itself (the Windows build's whole prefix, Dear ImGui on every system).
# Sourced, not run. The sourcing script sets, before sourcing:
#   deb_dir        the folder for the private apt configuration (apt/: sources list, lists, cache)
#                  and the unpacked sources (src/<package>/)
#   log_dir        where the apt-get source logs go
#   linux_package  an associative array: source package -> the installed Debian package whose
#                  source version is preferred (so both programs come from the same code)
# and defines step() for progress lines. LINGBAN_WIN_OFFLINE=1 uses the fetched sources as they
# are (no apt-get update). The system's apt configuration is read, never changed.
#
# deb_source_init writes the private sources list and refreshes the private lists (at most once
# an hour); fetch_source <package> then unpacks a source and sets src_dir, src_version, src_note.
deb_caller=${deb_caller:-$(basename "$0")}

apt_dir=$deb_dir/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$deb_dir/src"
# One deb-src line per archive and suite of the system's own "deb" entries (deb822 .sources files
# and one-line .list files), with the same signing key.
write_sources_list() {
  local f out=$apt_dir/sources.list.new
  : >"$out"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    awk -v out="$out" '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && uris != "") {
          n = split(uris, u, " "); m = split(suites, s, " ")
          opt = signed != "" ? "[signed-by=" signed "] " : ""
          for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
            print "deb-src " opt u[i] " " s[j] " " comps >> out
        }
        types = uris = suites = comps = signed = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      { key = $1; sub(/:$/, "", key); $1 = ""; sub(/^ +/, "")
        if (key == "Types") types = $0; else if (key == "URIs") uris = $0
        else if (key == "Suites") suites = $0; else if (key == "Components") comps = $0
        else if (key == "Signed-By") signed = $0 }
      END { flush() }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    sed -n 's/^[ \t]*deb[ \t]/deb-src /p' "$f" >>"$out"
  done
  sort -u "$out" >"$apt_dir/sources.list.sorted" && rm "$out"
  if [ ! -s "$apt_dir/sources.list.sorted" ]; then
    echo "$deb_caller: no deb entries found in /etc/apt" >&2; exit 1
  fi
  mv "$apt_dir/sources.list.sorted" "$apt_dir/sources.list"
}

apt_private=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
             -o "Dir::Cache::archives=$apt_dir/cache/archives" -o APT::Sandbox::User=root
             -o Debug::NoLocking=1 -qq)

deb_source_init() {
  write_sources_list
  if [ "${LINGBAN_WIN_OFFLINE:-0}" != 1 ]; then
    # Refresh the private lists at most once an hour (a CI run on a fresh machine always fetches).
    if [ -z "$(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mmin -60 2>/dev/null | head -1)" ]; then
      step "apt-get update (private lists in $apt_dir)"
      apt-get "${apt_private[@]}" update >&2
      rm -rf "$deb_dir/src/failed"
    fi
  fi
}

# Candidate versions of a source package, best first: the version the Linux build links (so both
# programs come from the same code), then every version the archive lists, newest first.
source_candidates() {
  local name=$1 installed listed
  installed=$(dpkg-query -W -f='${source:Version}' "${linux_package[$name]}" 2>/dev/null || true)
  listed=$(apt-cache "${apt_private[@]}" showsrc "$name" 2>/dev/null |
             awk -v n="$name" '/^Package: /{p=$2} /^Version: / && p==n {print $2}' | sort -u -V -r)
  if [ -n "$installed" ] && grep -qxF "$installed" <<<"$listed"; then echo "$installed"; fi
  printf '%s\n' "$listed" | grep -vxF "${installed:-none}" || true
}

# The upstream tarball of a source package whose other files did not download: unpacked when the
# .dsc arrived, names a Debian diff (no debian.tar, so no Debian patches are lost but packaging)
# and the tarball's SHA-256 matches it.
unpack_orig_only() {
  local top=$1 name=$2 v=$3 dsc orig sum
  dsc=$(find "$top" -maxdepth 1 -name "${name}_*.dsc" | head -1)
  [ -n "$dsc" ] || return 1
  grep -q '\.diff\.gz$' "$dsc" || return 1
  orig=$(find "$top" -maxdepth 1 -name "${name}_*.orig.tar.*" | head -1)
  [ -n "$orig" ] || return 1
  sum=$(sha256sum "$orig" | cut -d' ' -f1)
  grep -q " $sum [0-9]* $(basename "$orig")\$" "$dsc" || return 1
  tar -xf "$orig" -C "$top"
}

# Unpacks the source of $1 (with Debian's patches applied) into $deb_dir/src/$1/ and sets src_dir
# and src_version: the first candidate already unpacked or that downloads (a mirror may miss a
# listed version).
fetch_source() {
  local name=$1 top=$deb_dir/src/$1 v
  local candidates; candidates=$(source_candidates "$name")
  if [ -z "$candidates" ]; then
    echo "$deb_caller: apt knows no source package $name (check $apt_dir/sources.list)" >&2
    exit 1
  fi
  for v in $candidates; do
    if [ -f "$top/fetched-$v" ]; then src_version=$v; break; fi
    [ -f "$deb_dir/src/failed/$name=$v" ] && continue  # tried since the lists were fetched
    local tmp=$top.new
    rm -rf "$tmp"; mkdir -p "$tmp"
    step "apt-get source $name=$v"
    if (cd "$tmp" && apt-get "${apt_private[@]}" source "$name=$v" >"$log_dir/source-$name.log" 2>&1); then
      touch "$tmp/fetched-$v"
    else
      step "$name=$v did not download: $(grep -m1 '^E:' "$log_dir/source-$name.log" || true)"
      # A mirror may lack only Debian's packaging diff (format 1.0, .diff.gz): then the upstream
      # tarball, checked against the .dsc, is built as it is, and the build log says so.
      if unpack_orig_only "$tmp" "$name" "$v"; then
        step "WARNING: $name=$v is built from the upstream tarball without Debian's diff (not on the mirror)"
        touch "$tmp/fetched-$v" "$tmp/orig-only"
      else
        mkdir -p "$deb_dir/src/failed"; touch "$deb_dir/src/failed/$name=$v"; rm -rf "$tmp"
        continue
      fi
    fi
    rm -rf "$top"; mv "$tmp" "$top"; src_version=$v; break
  done
  if [ ! -f "$top/fetched-${src_version:-none}" ]; then
    echo "$deb_caller: no version of $name could be fetched" >&2; exit 1
  fi
  src_dir=$(find "$top" -mindepth 1 -maxdepth 1 -type d | head -1)
  src_note=; [ -f "$top/orig-only" ] && src_note=" (upstream tarball only)"
  return 0
}
