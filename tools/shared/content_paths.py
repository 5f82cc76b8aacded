"""Resource paths and the files they name, for the content generators.

"Assets/Materials/Track/Floor" names <assets>/Materials/Track/Floor.json: the
same rule the engine's Resources::FileFor follows, so what a generator writes
is what the game loads. Import it after putting tools/shared/ on sys.path.
"""
import os

PREFIX = "Assets/"


def file_for(assets_root, resource_path, extension=".json"):
    """The file a resource path names under assets_root; ValueError for a path
    that does not start with Assets/ or that leaves the asset folder."""
    if not resource_path.startswith(PREFIX):
        raise ValueError(f"not a resource path (expected {PREFIX}...): {resource_path}")
    parts = resource_path[len(PREFIX):].split("/")
    if not parts[0] or ".." in parts:
        raise ValueError(f"resource path outside the asset folder: {resource_path}")
    return os.path.join(assets_root, *parts) + extension
