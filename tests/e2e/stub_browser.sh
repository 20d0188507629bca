#!/bin/sh
# Stands in for the web browser that Wine's winebrowser starts: appends the address it is given (the
# last argument) as one line to the log file named by the first argument.
log="$1"
shift
for address; do :; done
printf '%s\n' "$address" >>"$log"
