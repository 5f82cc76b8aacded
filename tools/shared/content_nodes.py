"""The pieces every content generator builds trees from: object ids handed out
in order, and a component with its fields. Import it after putting
tools/shared/ on sys.path."""


class Ids:
    """Ids for the objects of one file, handed out from `start` upwards."""

    def __init__(self, start=1):
        self.next = start

    def take(self):
        i = self.next
        self.next += 1
        return i


def comp(kind, **fields):
    """A component of type `kind`; fields only when there are some."""
    c = {"type": kind}
    if fields:
        c["fields"] = fields
    return c
