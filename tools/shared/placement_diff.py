"""A template written as a placed copy of another, with only what differs.

A variant that keeps its base's objects and components and changes only field
values (speeds, materials, a trigger's radius) is stored as a placement of the
base with overrides: the engine loads the base once, and a change to the base
reaches the variant without writing it again. Objects and components the
variant adds after the root's own (an enemy's pistol, its hand reach rig)
become the placement's children and components, and overrides may refer to
them.
"""


class NotAPlacement(Exception):
    """The variant differs from the base in more than field values."""


def _ids(node):
    """Every object id in the subtree of `node`."""
    out = {node["id"]} if "id" in node else set()
    for child in node.get("children", []):
        out |= _ids(child)
    return out


def _refers_to(value, ids):
    """Whether `value` is a reference to one of `ids`: an object id, or a
    record naming one and at most its component. References to objects the
    variant adds stay valid in the placement, where they are the outer file's."""
    if isinstance(value, int) and not isinstance(value, bool):
        return value in ids
    return isinstance(value, dict) and value.get("id") in ids and set(value) <= {"id", "component"}


def _chained(value, inner, root_id):
    """`value` with its records naming one of the `inner` ids named through the
    placement instead, [root id, id]: the file that places the base sees the
    base's objects only so."""
    if isinstance(value, list):
        return [_chained(v, inner, root_id) for v in value]
    if isinstance(value, dict):
        out = {k: _chained(v, inner, root_id) for k, v in value.items()}
        for key in ("id", "target"):
            v = value.get(key)
            if isinstance(v, int) and not isinstance(v, bool) and v in inner:
                out[key] = [root_id, v]
        return out
    return value


def _chain_components(components, inner, root_id):
    return [{**c, "fields": _chained(c["fields"], inner, root_id)} if "fields" in c else c for c in components]


def _chain_subtree(node, inner, root_id):
    out = dict(node)
    if "components" in node:
        out["components"] = _chain_components(node["components"], inner, root_id)
    if "children" in node:
        out["children"] = [_chain_subtree(c, inner, root_id) for c in node["children"]]
    return out


def _plain(value):
    """A value with no reference in it. References (an object id, a path, a
    record naming one) would be read as the outer file's, so only plain values
    are carried as overrides: numbers with a fraction, flags, names and asset
    paths, and lists and records of those."""
    if isinstance(value, bool) or value is None or isinstance(value, float):
        return True
    if isinstance(value, int):
        return False  # may be an object id
    if isinstance(value, str):
        return value.startswith("Assets/") or "/" not in value
    if isinstance(value, list):
        return all(_plain(v) for v in value)
    if isinstance(value, dict):
        return not ({"id", "path", "component", "target"} & set(value)) and all(_plain(v) for v in value.values())
    return False


def _component_overrides(base, variant, where, added=frozenset()):
    out = {}
    seen = {}
    for b, v in zip(base, variant):
        kind = b["type"]
        index = seen.get(kind, 0)
        seen[kind] = index + 1
        if {k: x for k, x in b.items() if k != "fields"} != {k: x for k, x in v.items() if k != "fields"}:
            raise NotAPlacement(f"{where}: {kind} differs outside its fields")
        bf, vf = b.get("fields", {}), v.get("fields", {})
        if set(bf) - set(vf):
            raise NotAPlacement(f"{where}: {kind} drops fields {sorted(set(bf) - set(vf))}")
        changed = {k: x for k, x in vf.items() if bf.get(k) != x}
        for k, x in changed.items():
            if not _plain(x) and not _refers_to(x, added):
                raise NotAPlacement(f"{where}: {kind}.{k} holds a reference")
        if changed:
            out[kind if index == 0 else f"{kind}[{index}]"] = changed
    return out


def _walk(base, variant, path, overrides, added=frozenset()):
    where = path or "the root"
    types = [c["type"] for c in variant.get("components", [])]
    # Only the root may have more components than the base, after the base's own.
    if [c["type"] for c in base.get("components", [])] != (types[:len(base.get("components", []))] if not path else types):
        raise NotAPlacement(f"{where}: other components")
    own = {k: v for k, v in base.items() if k not in ("children", "components", "name")}
    if path and own != {k: v for k, v in variant.items() if k not in ("children", "components", "name")}:
        raise NotAPlacement(f"{where}: other object settings")
    if path and base.get("name") != variant.get("name"):
        raise NotAPlacement(f"{where}: renamed")
    fields = _component_overrides(base.get("components", []), variant.get("components", []), where, added)
    if fields:
        overrides[path] = fields
    children, others = base.get("children", []), variant.get("children", [])
    names = [c["name"] for c in children]
    # Only the root may have more children than the base, after the base's own.
    if names != [c["name"] for c in (others[:len(children)] if not path else others)]:
        raise NotAPlacement(f"{where}: other children")
    for child, other in zip(children, others):
        child_path = f"{path}/{child['name']}" if path else child["name"]
        changed = {}
        _walk(child, other, child_path, changed, added)
        # An override names an object by path, so a changed object must be the
        # only one of its name among its siblings.
        if changed and names.count(child["name"]) > 1:
            raise NotAPlacement(f"{child_path}: more than one object of this name")
        overrides.update(changed)


def placement_of(base_doc, variant_doc, base_path):
    """`variant_doc` as a placement of the template at `base_path`; raises
    NotAPlacement where it cannot be written so."""
    base, variant = base_doc["root"], variant_doc["root"]
    root_settings = {k: v for k, v in base.items() if k not in ("children", "components", "name")}
    if root_settings != {k: v for k, v in variant.items() if k not in ("children", "components", "name")}:
        raise NotAPlacement("the root: other object settings")
    extra = variant.get("children", [])[len(base.get("children", [])):]
    extra_components = variant.get("components", [])[len(base.get("components", [])):]
    added = set().union(*(_ids(c) for c in extra)) if extra else set()
    base_ids = _ids(base)
    if added & base_ids:
        raise NotAPlacement("an added object: an id the base uses")
    # What is added keeps its ids and references, the outer file's; its
    # records naming the base's objects (the root aside, which is the
    # placement itself) go through the placement.
    if (extra or extra_components) and "id" not in base:
        raise NotAPlacement("the root: no id to name the base's objects through")
    inner = base_ids - {base.get("id")}
    extra_components = _chain_components(extra_components, inner, base.get("id"))
    extra = [_chain_subtree(c, inner, base.get("id")) for c in extra]
    overrides = {}
    _walk(base, variant, "", overrides, frozenset(added))
    root = {"id": base["id"], "name": variant["name"], "template": base_path} if "id" in base else \
        {"name": variant["name"], "template": base_path}
    if overrides:
        root["overrides"] = overrides
    if extra_components:
        root["components"] = extra_components
    if extra:
        root["children"] = extra
    doc = {k: v for k, v in variant_doc.items() if k != "root"}
    doc["root"] = root
    return doc
