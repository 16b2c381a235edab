# What the build needs from a Debian machine, and the installing of what is missing. Sourced by the scripts.

# The program, its modules and the stand-ins: compiler, build tools, cairo (the screen), libedit (the terminal),
# EGL, OpenGL and FreeType (the Windows layer's graphics) with a font.
build_packages=(cmake ninja-build g++ pkg-config libcairo2-dev libedit-dev
                libegl-dev libgl-dev libglu1-mesa-dev libegl-mesa0 libgl1-mesa-dri libfreetype-dev fonts-dejavu-core)

# Installs the packages given that are not installed yet (with sudo unless run as root).
install_missing() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
}
