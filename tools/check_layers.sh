#!/usr/bin/env bash
# Prints every #include in src/ that runs against the folders' layering, and exits 1 when
# there is one. The ground: data (the file, numbers, days, settings) and ui (controls that know
# no feature); then profile (users and their figures); then day (one day's lines, sums,
# nutrients and their grid model); then the features, which never include one another; app on
# top, which only it includes. Only app includes the main window's form.
set -euo pipefail
cd "$(dirname "$0")/../src"

may_include() {  # may_include <folder> <included folder>
    local from=$1 to=$2
    [ "$from" = "$to" ] && return 0
    case $from in
        app) return 0 ;;
        data) return 1 ;;
        ui) [ "$to" = data ] ;;
        profile) [[ $to =~ ^(data|ui)$ ]] ;;
        day) [[ $to =~ ^(data|ui|profile)$ ]] ;;
        *) [[ $to =~ ^(data|ui|profile|day)$ ]] ;;
    esac
}

found=0
while IFS= read -r hit; do
    file=${hit%%:*}
    from=${file%%/*}
    to=$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"$hit")
    if ! may_include "$from" "$to"; then
        echo "$hit"
        found=1
    fi
done < <(grep -rn '#include "[a-z]*/' --include='*.h' --include='*.cpp' . | sed 's#^\./##')
if grep -rl 'ui_MainWindow.h' --include='*.h' --include='*.cpp' . | grep -v '^\./app/'; then
    found=1
fi
exit $found
