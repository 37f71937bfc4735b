"""python3 -m libvalidator.fleet: the fleet job's command line."""

import sys

from libvalidator.fleet._cli import main

sys.exit(main())
