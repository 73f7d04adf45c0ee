# bash completion for twoway: host names, from the hosts file and the known hosts, through
# bash-completion's own helper, as it completes them for getent hosts, host and ping. Installed as
# share/bash-completion/completions/twoway.
_twoway()
{
    local cur prev words cword
    _init_completion || return
    _known_hosts_real -- "$cur"
} &&
    complete -F _twoway twoway
