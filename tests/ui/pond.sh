# Whether a capture shows the pond: the lower half (water) more blue than red,
# and yellow boblings on it. A picture that was not drawn again after its
# surfaces were lost (magenta and black squares) or not at all fails.
#   . "$(dirname "$0")/../pond.sh"
#   pond_stats <bmp>   prints "water red <r> blue <b>, yellow <y>/10000"
#   shows_pond <bmp>   true when it does
pond_stats() {
    stats=$(convert "$1" -gravity south -crop 100%x50%+0+0 +repage \
        -format "%[fx:int(255*mean.r)] %[fx:int(255*mean.b)]" info:)
    pond_red=${stats% *}
    pond_blue=${stats#* }
    pond_yellow=$(convert "$1" -fx "(r>0.6 && g>0.6 && b<0.35) ? 1 : 0" \
        -format "%[fx:int(10000*mean)]" info:)
    echo "water red $pond_red blue $pond_blue, yellow $pond_yellow/10000"
}
shows_pond() {
    pond_stats "$1" >/dev/null
    [ "$pond_blue" -gt "$pond_red" ] && [ "$pond_yellow" -ge 20 ]
}
