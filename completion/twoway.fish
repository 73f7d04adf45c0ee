# fish completion for twoway: host names, from the hosts file and the known hosts, as fish completes
# them for ping and host. Installed as share/fish/vendor_completions.d/twoway.fish.
complete -c twoway -f -a '(__fish_print_hostnames)' -d 'host'
