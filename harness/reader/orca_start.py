# Starts Orca for a test, as /usr/bin/orca starts it, with three changes: it
# does not look for another Orca of the same user (tests run side by side,
# each with a display and a bus of its own), everything Orca says goes, a
# line at a time, to a file of the test's, and its debug log, when asked
# for, is written a line at a time as well. With no speech server reachable
# Orca still says everything, to that file.
#
# Usage: python3 orca_start.py PREFS_DIR SPEECH_FILE [DEBUG_FILE]
import logging
import sys

prefs, speech_file = sys.argv[1], sys.argv[2]
debug_file = sys.argv[3] if len(sys.argv) > 3 else ""
sys.argv = [sys.argv[0]]

from orca import debug

if debug_file:
    debug.debugLevel = debug.LEVEL_ALL
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(debug_file, "w", buffering=1)

from orca import orca, settings

# Orca's own record of its speech ("SPEECH OUTPUT: '...'"); a file
# handler writes each line out as it comes.
said = logging.FileHandler(speech_file)
said.setFormatter(logging.Formatter("%(message)s"))
logging.getLogger("speech").addHandler(said)
# No speech server: none is tried in place of the one the settings name.
settings.speechFactoryModules = []

manager = orca.getSettingsManager()
manager.activate(prefs, {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
