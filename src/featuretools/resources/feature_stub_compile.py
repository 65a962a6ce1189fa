# Arguments: the feature file, the stub font to write and, optionally, the
# program name that begins every message line. With "--convert" first, the
# arguments are the feature file, the source font, the font to write and the
# program name: the whole source font is read, the feature file compiled into
# it and the font written as a whole.
#
# Compiles an Adobe feature file for a font that is never read: the glyph
# order comes on the standard input (one glyph name per line, in glyph index
# order), and the stub font written holds nothing but those of 'BASE', 'GDEF',
# 'GPOS' and 'GSUB' that the feature file produced. Every message goes to the
# standard output as one line that begins with the program name and the
# message kind. Exit status: 0 written, 1 the feature file failed, 3 the
# compiler is not available, 4 a bound was reached (a source file refused,
# the memory or processor time bound of the process).
import io
import logging
import os
import re
import resource
import signal
import stat
import sys

PROGRAM = "HOT"
LAYOUT_TAGS = ("BASE", "GDEF", "GPOS", "GSUB")

EXIT_BOUND_REACHED = 4
# What one compile reads: the feature file and every file it includes, each
# a regular file, together at most this much. A device (include(/dev/zero))
# or a pipe would be read until memory runs out, and a pipe can block the
# open itself.
MAX_SOURCE_BYTES = 256 * 1024 * 1024


class BoundReached(Exception):
    """A bound of the compile was reached; the text says which."""


def say(kind, text):
    sys.stdout.write("%s [%s] %s\n" % (PROGRAM, kind, text))
    sys.stdout.flush()


class ForwardLog(logging.Handler):
    KINDS = {logging.WARNING: "WARNING", logging.ERROR: "ERROR", logging.CRITICAL: "FATAL"}

    def emit(self, record):
        say(self.KINDS.get(record.levelno, "NOTE"), record.getMessage())


# A language system without features cannot be said in the feature file
# syntax, yet a shaping engine chooses its script by it. The writer notes
# each such language system in a comment line of this form; the compiler
# ignores comments, and this script adds the empty records it names.
EMPTY_LANGUAGE_SYSTEM = re.compile(r"^# empty language system: (GSUB|GPOS) (.{4}) (.{4})$")


def empty_language_systems(feature_file):
    found = []
    for line in source_lines(feature_file):
        match = EMPTY_LANGUAGE_SYSTEM.match(line)
        if match:
            found.append(match.groups())
    return found


def language_system(table, script_tag, language):
    """The LangSys of a script and language of a 'GSUB' or 'GPOS' table,
    added empty where the table lacks it."""
    from fontTools.ttLib.tables import otTables

    def empty_langsys():
        langsys = otTables.LangSys()
        langsys.LookupOrder = None
        langsys.ReqFeatureIndex = 0xFFFF
        langsys.FeatureIndex = []
        langsys.FeatureCount = 0
        return langsys

    if table.ScriptList is None:
        table.ScriptList = otTables.ScriptList()
        table.ScriptList.ScriptRecord = []
    records = table.ScriptList.ScriptRecord
    record = next((r for r in records if r.ScriptTag == script_tag), None)
    if record is None:
        record = otTables.ScriptRecord()
        record.ScriptTag = script_tag
        record.Script = otTables.Script()
        record.Script.DefaultLangSys = None
        record.Script.LangSysRecord = []
        records.append(record)
        records.sort(key=lambda r: r.ScriptTag)
    table.ScriptList.ScriptCount = len(records)
    script = record.Script
    if language == "dflt":
        if script.DefaultLangSys is None:
            script.DefaultLangSys = empty_langsys()
        return script.DefaultLangSys
    lang_record = next((r for r in script.LangSysRecord if r.LangSysTag == language), None)
    if lang_record is None:
        lang_record = otTables.LangSysRecord()
        lang_record.LangSysTag = language
        lang_record.LangSys = empty_langsys()
        script.LangSysRecord.append(lang_record)
        script.LangSysRecord.sort(key=lambda r: r.LangSysTag)
    script.LangSysCount = len(script.LangSysRecord)
    return lang_record.LangSys


# A feature that keeps the language systems without features of a table
# (no compiler makes one of itself) is noted in a comment line of this form;
# this script removes the feature and its lookup again, leaving the systems
# empty as the font has them.
LANGUAGE_SYSTEM_KEEPER = re.compile(r"^# language system keeper: (GSUB|GPOS) (.{4}) (\S+)$")


def language_system_keepers(feature_file):
    found = []
    for line in source_lines(feature_file):
        match = LANGUAGE_SYSTEM_KEEPER.match(line)
        if match:
            found.append(match.groups()[:2])
    return found


def remove_keepers(font, found):
    for table_tag, feature_tag in found:
        if table_tag not in font or font[table_tag].table.FeatureList is None:
            continue
        table = font[table_tag].table
        if getattr(table, "FeatureVariations", None) is not None:
            continue  # its records name features by index too
        records = table.FeatureList.FeatureRecord
        gone = {i for i, r in enumerate(records) if r.FeatureTag == feature_tag}
        if not gone:
            continue
        lookups = {l for i in gone for l in records[i].Feature.LookupListIndex}
        moved, kept = {}, []
        for i, record in enumerate(records):
            if i not in gone:
                moved[i] = len(kept)
                kept.append(record)
        for langsys in all_language_systems(table):
            langsys.FeatureIndex = [moved[i] for i in langsys.FeatureIndex if i in moved]
            langsys.FeatureCount = len(langsys.FeatureIndex)
            if langsys.ReqFeatureIndex != 0xFFFF:
                langsys.ReqFeatureIndex = moved.get(langsys.ReqFeatureIndex, 0xFFFF)
        table.FeatureList.FeatureRecord = kept
        table.FeatureList.FeatureCount = len(kept)
        drop_unused_lookups(table, lookups)


def add_empty_language_systems(font, found):
    for tag, script_tag, language in found:
        if tag in font:
            language_system(font[tag].table, script_tag, language)


def all_language_systems(table):
    if table.ScriptList is None:
        return []
    systems = []
    for record in table.ScriptList.ScriptRecord:
        if record.Script.DefaultLangSys is not None:
            systems.append(record.Script.DefaultLangSys)
        systems.extend(r.LangSys for r in record.Script.LangSysRecord)
    return systems


# The features 'aalt' and 'size' take no script or language statements, so
# the feature file lists their lookups once, for the default language
# system. The writer notes each language system of the font that has such a
# feature, with the lookups it lists there, in a comment line of this form;
# this script puts the compiled feature back into those language systems.
FEATURE_LANGUAGE_SYSTEM = re.compile(r"^# feature language system: (GSUB|GPOS) (aalt|size) (.{4}) (.{4})((?: \S+)*)$")


def feature_language_systems(feature_file):
    found = {}
    for line in source_lines(feature_file):
        match = FEATURE_LANGUAGE_SYSTEM.match(line)
        if match:
            table_tag, feature_tag, script, language, names = match.groups()
            found.setdefault((table_tag, feature_tag), []).append((script, language, names.split()))
    return found


def substitutions(table, indices):
    """The glyphs each glyph may become through the single and alternate
    substitution lookups of the indices; None for a lookup of another kind."""
    out = {}
    for index in sorted(indices):
        lookup = table.LookupList.Lookup[index]
        for subtable in lookup.SubTable:
            kind = lookup.LookupType
            if kind == 7:
                kind, subtable = subtable.ExtensionLookupType, subtable.ExtSubTable
            if kind == 1:
                pairs = ((g, [h]) for g, h in subtable.mapping.items())
            elif kind == 3:
                pairs = subtable.alternates.items()
            else:
                return None
            for glyph, alternates in pairs:
                out.setdefault(glyph, set()).update(alternates)
    return out


def place_features(font, found):
    from fontTools.feaLib.lookupDebugInfo import LOOKUP_DEBUG_INFO_KEY
    from fontTools.ttLib.tables import otTables

    debug = font["Debg"].data.get(LOOKUP_DEBUG_INFO_KEY, {}) if "Debg" in font else {}
    unused = {}
    for (table_tag, feature_tag), systems in found.items():
        if table_tag not in font or font[table_tag].table.FeatureList is None:
            continue
        table = font[table_tag].table
        if getattr(table, "FeatureVariations", None) is not None:
            continue  # its records name features by index too
        records = table.FeatureList.FeatureRecord
        old = [r for r in records if r.FeatureTag == feature_tag]
        if not old:
            continue
        index_of = {info.name: int(i) for i, info in debug.get(table_tag, {}).items()}
        wanted = [(script, language, sorted({index_of[n] for n in names if n in index_of}))
                  for script, language, names in systems]
        compiled = {l for r in old for l in r.Feature.LookupListIndex}
        noted = {l for _, _, lookups in wanted for l in lookups}
        # 'aalt' holds the rules of the noted lookups, from which the
        # compiler built lookups of its own: the noted ones come back while
        # those say the same.
        same = noted == compiled
        if feature_tag == "aalt":
            own = substitutions(table, noted)
            same = own is not None and own == substitutions(table, compiled)
        if not same:
            continue  # the feature block was edited: it stays as compiled
        # One record per distinct lookup list, in place of the compiled ones.
        params = old[0].Feature.FeatureParams
        placed = {}
        for _, _, lookups in wanted:
            if tuple(lookups) not in placed:
                record = otTables.FeatureRecord()
                record.FeatureTag = feature_tag
                record.Feature = otTables.Feature()
                record.Feature.FeatureParams = params
                record.Feature.LookupListIndex = list(lookups)
                record.Feature.LookupCount = len(lookups)
                placed[tuple(lookups)] = record
        kept = [r for r in records if r.FeatureTag != feature_tag]
        ordered = sorted(kept + list(placed.values()), key=lambda r: r.FeatureTag)
        new_index = {id(r): i for i, r in enumerate(ordered)}
        moved = [new_index.get(id(r)) for r in records]
        for langsys in all_language_systems(table):
            langsys.FeatureIndex = [moved[i] for i in langsys.FeatureIndex if moved[i] is not None]
            if langsys.ReqFeatureIndex != 0xFFFF:
                required = moved[langsys.ReqFeatureIndex]
                langsys.ReqFeatureIndex = 0xFFFF if required is None else required
        for script, language, lookups in wanted:
            langsys = language_system(table, script, language)
            langsys.FeatureIndex = sorted(set(langsys.FeatureIndex) | {new_index[id(placed[tuple(lookups)])]})
        for langsys in all_language_systems(table):
            langsys.FeatureCount = len(langsys.FeatureIndex)
        table.FeatureList.FeatureRecord = ordered
        table.FeatureList.FeatureCount = len(ordered)
        if feature_tag == "aalt":
            # The lookups the compiler built from the rules are used no more:
            # kept, they would pile up with every export and import.
            unused.setdefault(table_tag, set()).update(compiled - noted)
    for table_tag, candidates in unused.items():
        drop_unused_lookups(font[table_tag].table, candidates)


def drop_unused_lookups(table, candidates):
    """Removes the lookups of candidates that no feature and no contextual
    rule names, renumbering the rest."""
    import fontTools.merge.layout  # noqa: F401 (gives the tables mapLookups)

    lookups = table.LookupList.Lookup
    used = {l for r in table.FeatureList.FeatureRecord for l in r.Feature.LookupListIndex}

    class Noting(dict):
        """Maps every lookup index to itself, noting the indices asked for:
        those that contextual rules name."""

        def __missing__(self, key):
            used.add(key)
            return key

    table.LookupList.mapLookups(Noting())
    drop = {l for l in candidates if l not in used and 0 <= l < len(lookups)}
    if not drop:
        return
    moved, kept = {}, []
    for index in range(len(lookups)):
        if index not in drop:
            moved[index] = len(kept)
            kept.append(lookups[index])
    table.LookupList.Lookup = kept
    table.LookupList.LookupCount = len(kept)
    table.LookupList.mapLookups(moved)
    table.FeatureList.mapLookups(moved)


# The parameters of the 'size' feature, stylistic sets and character
# variants name records of the font's 'name' table, which a stub compile does
# not build: the writer notes each feature's parameters with the font's own
# name ids in a comment line of this form, and the compiled features take
# them back.
FEATURE_PARAMETERS = re.compile(r"^# feature parameters: (GSUB|GPOS) (.{4})((?: (?:0x[0-9A-Fa-f]+|[0-9]+))+)$")


def feature_parameters(feature_file):
    found = []
    for line in source_lines(feature_file):
        match = FEATURE_PARAMETERS.match(line)
        if match:
            values = [int(v, 0) for v in match.group(3).split()]
            found.append((match.group(1), match.group(2), values))
    return found


def apply_feature_parameters(font, found):
    from fontTools.ttLib.tables import otTables

    for table_tag, feature_tag, values in found:
        if table_tag not in font or font[table_tag].table.FeatureList is None:
            continue
        if feature_tag == "size" and len(values) >= 5:
            # Sizes come in decipoints; fontTools holds them in points.
            params = otTables.FeatureParamsSize()
            params.DesignSize, params.SubfamilyID, params.SubfamilyNameID = values[0] / 10, values[1], values[2]
            params.RangeStart, params.RangeEnd = values[3] / 10, values[4] / 10
        elif feature_tag.startswith("ss") and len(values) >= 2:
            params = otTables.FeatureParamsStylisticSet()
            params.Version, params.UINameID = values[0], values[1]
        elif feature_tag.startswith("cv") and len(values) >= 6:
            params = otTables.FeatureParamsCharacterVariants()
            (params.Format, params.FeatUILabelNameID, params.FeatUITooltipTextNameID, params.SampleTextNameID,
             params.NumNamedParameters, params.FirstParamUILabelNameID) = values[:6]
            params.Character = values[6:]
            params.CharCount = len(params.Character)
        else:
            continue
        for record in font[table_tag].table.FeatureList.FeatureRecord:
            if record.FeatureTag == feature_tag:
                record.Feature.FeatureParams = params


# A compiler numbers the mark attachment classes itself, in the order the
# lookup flags name them, and keeps no class that no flag names. The writer
# notes each class of the font's 'GDEF', with its value and glyphs, in a
# comment line of this form; the compiled table takes the font's classes and
# values back, and the lookup flags follow.
MARK_ATTACHMENT_CLASS = re.compile(r"^# mark attachment class: ([0-9]+)((?: \S+)*)$")


def mark_attachment_classes(feature_file):
    found = {}
    for line in source_lines(feature_file):
        match = MARK_ATTACHMENT_CLASS.match(line)
        if match and 0 < int(match.group(1)) <= 0xFFFF:  # a flag names those below 256 only
            found[int(match.group(1))] = [n[1:] if n.startswith("\\") else n for n in match.group(2).split()]
    return found


def keep_mark_attachment_classes(font, found):
    from fontTools.ttLib import newTable
    from fontTools.ttLib.tables import otTables

    if not found:
        return
    known = set(font.getGlyphOrder())
    noted = {value: frozenset(n for n in names if n in known) for value, names in found.items()}
    gdef = font["GDEF"].table if "GDEF" in font else None
    compiled_def = getattr(gdef, "MarkAttachClassDef", None) if gdef is not None else None
    compiled = {}
    for glyph, value in (compiled_def.classDefs.items() if compiled_def is not None else []):
        compiled.setdefault(value, set()).add(glyph)
    by_glyphs = {glyphs: value for value, glyphs in noted.items()}
    moved = {value: by_glyphs.get(frozenset(glyphs)) for value, glyphs in compiled.items() if value}
    if any(v is None or v > 0xFF for v in moved.values()):
        return  # the file names classes of its own: they stay as compiled
    if gdef is None:
        font["GDEF"] = newTable("GDEF")
        gdef = font["GDEF"].table = otTables.GDEF()
        gdef.Version = 0x00010000
        gdef.GlyphClassDef = gdef.AttachList = gdef.LigCaretList = None
    class_def = otTables.MarkAttachClassDef()
    class_def.classDefs = {glyph: value for value, glyphs in noted.items() for glyph in glyphs}
    gdef.MarkAttachClassDef = class_def
    for tag in ("GSUB", "GPOS"):
        if tag not in font or font[tag].table.LookupList is None:
            continue
        for lookup in font[tag].table.LookupList.Lookup:
            value = lookup.LookupFlag >> 8
            if value in moved:
                lookup.LookupFlag = (lookup.LookupFlag & 0xFF) | (moved[value] << 8)


# A contextual rule applies its lookups in the order of their positions in
# the feature file syntax. Where a font's rule applies them in another order
# that changes what the rule does, the writer notes the position of each
# lookup the rule names, in the font's order, in a comment line of this form
# right before the rule; this script has the compiler write the rule's lookup
# records in that order.
RECORD_ORDER = re.compile(r"^#   record order:((?: [0-9]+)+)$")


def record_orders(feature_file):
    """The noted orders by the line of the rule they belong to."""
    orders = {}
    for number, line in enumerate(source_lines(feature_file), 1):
        match = RECORD_ORDER.match(line)
        if match:
            orders[number + 1] = [int(v) for v in match.group(1).split()]
    return orders


def keep_record_orders(feature_file):
    """Has fontTools' compiler write the lookup records of the noted rules of
    the feature file in their noted order. A compiler without the parts this
    needs writes them in position order, as the syntax says."""
    from fontTools.feaLib.builder import Builder
    from fontTools.otlLib.builder import ChainContextualBuilder

    methods = ("add_chain_context_subst", "add_chain_context_pos")
    if not all(hasattr(Builder, m) for m in methods) or not hasattr(
            ChainContextualBuilder, "buildLookupList") or not hasattr(ChainContextualBuilder, "newLookupRecord_"):
        return
    path = os.path.abspath(feature_file)
    noted = []  # the orders, read at the first rule: the compiler has read the file then

    def noting(plain):
        def add(self, location, prefix, glyphs, suffix, lookups):
            plain(self, location, prefix, glyphs, suffix, lookups)
            if os.path.abspath(str(getattr(location, "file", ""))) != path:
                return
            if not noted:
                noted.append(record_orders(feature_file))
            order = noted[0].get(getattr(location, "line", None))
            rules = getattr(getattr(self, "cur_lookup_", None), "rules", None)
            if order and rules:
                rules[-1].record_order = order
        return add

    for method in methods:
        setattr(Builder, method, noting(getattr(Builder, method)))
    plain_list = ChainContextualBuilder.buildLookupList

    def build_lookup_list(self, rule, st):
        order = getattr(rule, "record_order", None)
        lookups = [[] if l is None else list(l) if isinstance(l, list) else [l] for l in rule.lookups]
        named = sorted(p for p, at in enumerate(lookups) for _ in at)
        if (not order or sorted(order) != named
                or any(l.lookup_index is None for at in lookups for l in at)):
            return plain_list(self, rule, st)  # which also reports a lookup without index
        for position in order:
            record = self.newLookupRecord_(st)
            record.SequenceIndex = position
            record.LookupListIndex = lookups[position].pop(0).lookup_index

    ChainContextualBuilder.buildLookupList = build_lookup_list


def convert(feature_file, source_path, output_path):
    from fontTools.feaLib.builder import addOpenTypeFeatures
    from fontTools.ttLib import TTFont

    try:
        font = TTFont(source_path)
        addOpenTypeFeatures(font, feature_file)
        remove_keepers(font, language_system_keepers(feature_file))
        add_empty_language_systems(font, empty_language_systems(feature_file))
        keep_mark_attachment_classes(font, mark_attachment_classes(feature_file))
        font.save(output_path)
    except Exception as error:
        return compile_failed(error)
    say("NOTE", "Wrote new font file '%s'." % output_path)
    return 0


# The text of each source file as the compiler read it, by path: the
# comments the writer leaves for this script are read from it, never from
# the file again.
SOURCE_TEXTS = {}


def source_lines(path):
    """The lines of a source file the compiler read; none for another."""
    text = SOURCE_TEXTS.get(path)
    return text.split("\n") if text is not None else []


class SourceReader:
    """Reads the feature file and its includes for fontTools' lexer, within
    MAX_SOURCE_BYTES together and only from regular files."""

    def __init__(self):
        self.left = MAX_SOURCE_BYTES

    def read(self, path):
        # Not blocking: opening a pipe would otherwise wait for a writer.
        descriptor = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
        if not stat.S_ISREG(os.fstat(descriptor).st_mode):
            # A folder too: a stream would refuse it without its name.
            os.close(descriptor)
            raise BoundReached('The feature file "%s" is not a regular file and is not read.' % path)
        with os.fdopen(descriptor, "rb") as stream:
            data = stream.read(self.left + 1)
        if len(data) > self.left:
            raise BoundReached(
                'The feature file "%s" goes past %d MB, which a feature file and its includes may hold '
                "together, and is not read." % (path, MAX_SOURCE_BYTES // (1024 * 1024)))
        self.left -= len(data)
        # As the lexer reads a file itself: UTF-8, universal line ends.
        text = io.TextIOWrapper(io.BytesIO(data), encoding="utf-8").read()
        SOURCE_TEXTS.setdefault(path, text)
        return text


def guard_sources():
    """Has fontTools' lexer read every source file through a SourceReader."""
    from fontTools.feaLib.lexer import IncludingLexer, Lexer

    reader = SourceReader()
    plain = IncludingLexer.make_lexer_

    def make_lexer(file_or_path):
        if hasattr(file_or_path, "read"):
            return plain(file_or_path)
        return Lexer(reader.read(file_or_path), file_or_path)

    IncludingLexer.make_lexer_ = staticmethod(make_lexer)


# The processor time bound as the process began: the kernel moves the soft
# bound on by a second each time it signals.
CPU_BOUND = resource.getrlimit(resource.RLIMIT_CPU)[0]


def on_cpu_bound(signum, frame):
    raise BoundReached("The feature compiler ran past its bound of %d s of processor time and was stopped."
                       % CPU_BOUND)


def memory_bound_text():
    limit = resource.getrlimit(resource.RLIMIT_AS)[0]
    if limit == resource.RLIM_INFINITY:
        return "The feature compiler ran out of memory."
    return "The feature compiler ran out of its memory bound of %d MB." % (limit // (1024 * 1024))


def compile_failed(error):
    """Says why a compile failed; the exit status."""
    if isinstance(error, BoundReached):
        say("ERROR", str(error))
        status = EXIT_BOUND_REACHED
    elif isinstance(error, MemoryError):
        say("ERROR", memory_bound_text())
        status = EXIT_BOUND_REACHED
    else:  # the compiler's own errors carry file and line
        say("FATAL", str(error) or type(error).__name__)
        status = 1
    say("FATAL", "aborting because of errors")
    return status


def load_compiler():
    """Whether fontTools' feature compiler loads; its warnings then reach the
    log through say()."""
    try:
        import fontTools.feaLib.builder  # noqa: F401
        import fontTools.ttLib.sfnt  # noqa: F401
    except ImportError as error:
        say("ERROR", "The feature compiler (fontTools feaLib) is not available: %s" % error)
        return False
    guard_sources()
    logging.getLogger("fontTools").addHandler(ForwardLog(logging.WARNING))
    logging.getLogger("fontTools").propagate = False
    return True


def main(argv):
    global PROGRAM
    if len(argv) == 6 and argv[1] == "--convert":
        PROGRAM = argv[5]
        if not load_compiler():
            return 3
        return convert(argv[2], argv[3], argv[4])
    if len(argv) not in (3, 4):
        say("FATAL", "usage: feature_stub_compile FEATUREFILE STUBFONT [PROGRAMNAME]")
        return 1
    feature_file, stub_path = argv[1], argv[2]
    if len(argv) == 4:
        PROGRAM = argv[3]
    if not load_compiler():
        return 3
    from fontTools.feaLib.builder import addOpenTypeFeatures
    from fontTools.ttLib import TTFont
    from fontTools.ttLib.sfnt import SFNTWriter

    names = [line.rstrip("\r\n") for line in sys.stdin.read().split("\n") if line.strip()]
    font = TTFont()
    font.setGlyphOrder(names)
    try:
        keep_record_orders(feature_file)
        # With the names of the compiled lookups (the 'Debg' table, which
        # the stub does not keep), for the placement of 'aalt' and 'size'.
        addOpenTypeFeatures(font, feature_file, tables=set(LAYOUT_TAGS), debug=True)
        add_empty_language_systems(font, empty_language_systems(feature_file))
        apply_feature_parameters(font, feature_parameters(feature_file))
        place_features(font, feature_language_systems(feature_file))
        remove_keepers(font, language_system_keepers(feature_file))
        keep_mark_attachment_classes(font, mark_attachment_classes(feature_file))
        tags = sorted(tag for tag in LAYOUT_TAGS if tag in font)
        data = {tag: font[tag].compile(font) for tag in tags}
    except Exception as error:
        return compile_failed(error)
    with open(stub_path, "wb") as stream:
        writer = SFNTWriter(stream, len(tags), "\0\1\0\0")
        for tag in tags:
            writer[tag] = data[tag]
        writer.close()
    say("NOTE", "Wrote new feature stub file '%s'." % stub_path)
    return 0


def run(argv):
    signal.signal(signal.SIGXCPU, on_cpu_bound)
    try:
        return main(argv)
    except MemoryError:  # also while the compiler loads
        say("ERROR", memory_bound_text())
        return EXIT_BOUND_REACHED
    except SystemError:
        # An extension module that cannot allocate while it loads may leave
        # "error return without exception set" instead of a MemoryError;
        # under a memory bound that is the bound.
        if resource.getrlimit(resource.RLIMIT_AS)[0] == resource.RLIM_INFINITY:
            raise
        say("ERROR", memory_bound_text())
        return EXIT_BOUND_REACHED
    except BoundReached as error:
        say("ERROR", str(error))
        return EXIT_BOUND_REACHED


sys.exit(run(sys.argv))
