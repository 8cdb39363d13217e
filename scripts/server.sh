#!/bin/sh
# A Firebird server on this machine for trying a shared database: its own configuration, security
# database, SYSDBA password and port, all in one folder of ours (scripts/firebird-instance.sh). It
# listens on 127.0.0.1 only and never reads or changes a system server's configuration or passwords.
#
#   scripts/server.sh [start] [DIR]   makes the instance on first use (a random SYSDBA password, kept
#                                     in DIR/sysdba-password, readable by you only) and starts it
#   scripts/server.sh stop [DIR]      stops it
#   scripts/server.sh status [DIR]    says whether it runs, and where
#
# DIR defaults to $XDG_STATE_HOME/trelvani/server (~/.local/state/trelvani/server). The databases go
# into DIR/data; open them in the logon as 127.0.0.1/PORT:DIR/data/NAME.fdb with the server user
# SYSDBA and the password of DIR/sysdba-password.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
instance="$here/firebird-instance.sh"

command=start
case ${1:-} in
start | stop | status)
    command=$1
    shift
    ;;
esac
dir=${1:-${XDG_STATE_HOME:-$HOME/.local/state}/trelvani/server}

running() {
    [ -f "$dir/server.pid" ] && kill -0 "$(cat "$dir/server.pid")" 2>/dev/null
}

describe() {
    port=$(cat "$dir/port")
    echo "Firebird server for Trelvani on 127.0.0.1, port $port"
    echo "  database path:    127.0.0.1/$port:$dir/data/NAME.fdb"
    echo "  server user:      SYSDBA"
    echo "  server password:  in $dir/sysdba-password"
    echo "  stop it with:     $0 stop $dir"
}

case $command in
start)
    umask 077
    if [ ! -f "$dir/root/firebird.conf" ]; then
        mkdir -p "$dir"
        password=$(/usr/bin/python3 -c 'import secrets; print(secrets.token_urlsafe(18))')
        printf '%s\n' "$password" >"$dir/sysdba-password"
        printf '%s\n' "$password" | "$instance" prepare "$dir"
    fi
    if running; then
        echo "already running"
    else
        "$instance" start "$dir"
    fi
    describe
    ;;
stop)
    [ -f "$dir/root/firebird.conf" ] || {
        echo "no server in $dir" >&2
        exit 1
    }
    "$instance" stop "$dir"
    echo "stopped"
    ;;
status)
    if [ -f "$dir/root/firebird.conf" ] && running; then
        describe
    else
        echo "not running"
        exit 1
    fi
    ;;
esac
