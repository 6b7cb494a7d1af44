#!/usr/bin/env bash
# Makes docs/campanor-main.png (the Scheduler view), campanor-main-cd.png,
# campanor-main-recorder.png and campanor-main-settings.png: the real campanor,
# offscreen, on a throw-away program folder holding a small schedule, grabbed
# three seconds after start.
set -euo pipefail
cd "$(dirname "$0")/.."
program=build/default/bin/campanor
[ -x "$program" ] || { echo "build campanor first (cmake --build --preset default --target campanor)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/registry" "$work/config"
# A small schedule: the hour bell, a play group of two carols, a comment line.
line() {  # path, play time, remote number
  cat <<XML
<Volume>100</Volume><InsideSpeaker>0</InsideSpeaker><OutsideSpeaker>-1</OutsideSpeaker><StartDate>1/1/2024</StartDate><EndDate>1/1/2099</EndDate><StartTime>$2</StartTime><StartTimeValid>-1</StartTimeValid><PlayCount>1</PlayCount><RemoteNo>$3</RemoteNo><Mon>-1</Mon><Tue>-1</Tue><Wed>-1</Wed><Thu>-1</Thu><Fri>-1</Fri><Sat>-1</Sat><Sun>-1</Sun><Duration>0</Duration><StartTime2>12:00:00 AM</StartTime2><StartTime3>12:00:00 AM</StartTime3><StartTime4>12:00:00 AM</StartTime4><StartTime5>12:00:00 AM</StartTime5><StartTime6>12:00:00 AM</StartTime6><StartTime7>12:00:00 AM</StartTime7><StartTime8>12:00:00 AM</StartTime8><StartTime9>12:00:00 AM</StartTime9><StartTime10>12:00:00 AM</StartTime10><StartTime11>12:00:00 AM</StartTime11><StartTime12>12:00:00 AM</StartTime12><SeasonStart/><SeasonDayStart/><SeasonEnd/><SeasonDayEnd/>
XML
}
{
  printf '<TolmekSettings><Scheduler><LastDialogPath></LastDialogPath><SchedulerEnabled>-1</SchedulerEnabled>'
  printf '<InsideSpeakerEnabledAsDefault>0</InsideSpeakerEnabledAsDefault><OutsideSpeakerEnabledAsDefault>-1</OutsideSpeakerEnabledAsDefault>'
  printf '<InsideSpeakerBalance>-100</InsideSpeakerBalance><OutsideSpeakerBalance>100</OutsideSpeakerBalance><ScheduleItems>'
  printf '<FILE1 Path="%s">%s</FILE1>' "*Comment*\\<b>Sunday morning bells" "$(line '' '12:00:00 AM' 0)"
  printf '<FILE2 Path="%s">%s</FILE2>' "$work/home/Hour Bell.wav" "$(line '' '8:00:00 AM' 1)"
  printf '<FILE3 Path="%s">%s</FILE3>' "$work/home/Angelus.wav" "$(line '' '12:00:00 PM' 2)"
  printf '<FILE4 Path="%s">%s</FILE4>' "*Folder*\\Christmas Carols" "$(line '' '6:30:00 PM' 3)"
  printf '<FILE5 Path="%s">%s</FILE5>' "$work/home/Evening Chime.wav" "$(line '' '9:00:00 PM' 4)"
  printf '</ScheduleItems></Scheduler></TolmekSettings>'
} > "$work/home/settings.xml"
last=docs/campanor-main-settings.png
rm -f docs/campanor-main.png docs/campanor-main-cd.png docs/campanor-main-recorder.png "$last"
TOLMEK_HOME="$work/home" TOLMEK_REGISTRY_DIR="$work/registry" XDG_CONFIG_HOME="$work/config" \
  QT_QPA_PLATFORM=offscreen LC_ALL=en_US.UTF-8 TOLMEK_AUDIO_SINK="wav:$work/out.wav" \
  CAMPANOR_GRAB="$PWD/docs/campanor-main.png" "$program" 2>"$work/stderr" &
pid=$!
for _ in $(seq 1 100); do [ -s "$last" ] && break; sleep 0.1; done
sleep 0.5
kill -TERM "$pid"
wait "$pid" || true
[ -s "$last" ] || { cat "$work/stderr" >&2; exit 1; }
echo "docs/campanor-main*.png written"
