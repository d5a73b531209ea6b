"""The character rigs: one skeleton per animal kind, all on the same bones with the same
motions and costume skins (tpassets/rig.py, tpassets/motions.py). Pictures at 2 pixels per
point, so the animals stay sharp on large screens."""
from tpassets import rig

RIGS = {"rigs/" + kind: rig.Rig(kind, scale=2) for kind in sorted(rig.SPECIES)}
