"""python -m owreader FILE...: converts documents like a small owconvert."""

import sys

from ._cli import main

sys.exit(main())
