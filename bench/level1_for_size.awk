# Level 1's script is written for 540x960 (iDiffY 170.67). Its three points that follow the
# screen's height are moved for a surface of w x h: the map's button and the dustbin stand
# iDiffY lower, the next button iDiffYBtn (iDiffY, at most 260) higher. With `shots` set to
# a folder, a screenshot is taken every 100 lines into it.
#   awk -v w=W -v h=H [-v shots=DIR] -f level1_for_size.awk level1.txt
BEGIN { d = h / (w / 768) > 1024 ? (h / (w / 768) - 1024) / 2 : 0; b = d < 260 ? d : 260 }
$1 == "tap" && $2 == 415 && $3 == 9.33 { $3 = sprintf("%.2f", 180 - d) }
$1 == "tap" && $2 == 735 && $3 == 1029.67 { $3 = sprintf("%.2f", 1024 + b - 165) }
($1 == "move" || $1 == "up") && $2 == 660 && $3 == -5.67 { $3 = sprintf("%.2f", 165 - d) }
shots != "" && $1 == "quit" { next }
{ print }
shots != "" && NR % 100 == 0 { printf "shot %s/l1_%04d.png\n", shots, NR }
END { if (shots != "") print "quit" }
