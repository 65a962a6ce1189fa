#!/usr/bin/env python3
"""Writes cmake/unity-groups.cmake: which source files of each library and
test program are compiled together. Two files share a group only when no
name they declare at file level (helpers in anonymous namespaces, statics,
macros, classes; the names of the test headers they include) meets one of
the other's. Reads the object files of a build without unity groups (for the
file-local names the compiler emitted) and the sources.

    cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORNA_SANITIZE=ON \
        -DVORNA_BENCH=OFF -DVORNA_UNITY=OFF && ninja -C build/test
    tools/unity_groups.py build/test
"""
import subprocess, glob, re, os, sys
root=os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build=os.path.abspath(sys.argv[1]) if len(sys.argv)>1 else root+'/build/test'
# Files compiled alone: their objects call into a library above their own
# (the outline algorithms), which a program only links when it uses them; in
# a group they would be pulled into every program that uses the group.
ALONE = {'src/outline/pxb_tool_glue.cpp'}
# Eight files a group: fewer sources to compile, enough of them for two cores.
MAXG=8
def file_names(src, obj):
    names=set()
    if obj and os.path.exists(obj):
        out=subprocess.run(['nm','-C','--defined-only',obj],capture_output=True,text=True).stdout
        for line in out.splitlines():
            m=re.match(r'^\S+ [tdbrTWDBRV] (.*)$',line)
            if not m: continue
            n=m.group(1)
            for mm in re.finditer(r'\(anonymous namespace\)::(\w+)',n): names.add(mm.group(1))
            if re.match(r'^\S+ [tdbr] ',line) and '(anonymous' not in n and '::' not in n.split('(')[0]:
                names.add(n.split('(')[0].split()[-1])
    s=open(src,errors='replace').read()
    names={n for n in names if not n.startswith('_') and re.search(r'\b'+re.escape(n)+r'\b', s)}
    for m in re.finditer(r'^(?:struct|class|enum(?:\s+class)?|using)\s+(\w+)',s,re.M): names.add(m.group(1))
    for m in re.finditer(r'^(?:static\s+)?(?:inline\s+)?(?:const|constexpr)\s[^=;(]*?\b(\w+)\s*(?:\[[^\]]*\])?\s*(?:=|\{)',s,re.M): names.add(m.group(1))
    for m in re.finditer(r'^(?:static\s+|inline\s+|template\s*<[^>]*>\s*)*[\w:<>,\*&]+(?:\s+[\w:<>,\*&]+)*\s+\**&?(\w+)\s*\(',s,re.M): names.add(m.group(1))
    for m in re.finditer(r'^#define\s+(\w+)',s,re.M): names.add(m.group(1))
    # The test application choice declares its flag through a macro, which
    # the compiler may fold away.
    if re.search(r'^VORNA_TEST_APPLICATION',s,re.M): names.add('vornaTestApplicationChosen')

    names-= {'TEST','TEST_F','TEST_P','main','namespace','if','for','while','return','switch'}
    return names
def src_names(path):
    s=open(path,errors='replace').read()
    names=set()
    for m in re.finditer(r'^\s*(?:struct|class|enum(?:\s+class)?|using)\s+(\w+)\s*[:{=]',s,re.M): names.add(m.group(1))
    for m in re.finditer(r'^(?:inline\s+|template\s*<[^>]*>\s*)*[\w:<>,\*&]+(?:\s+[\w:<>,\*&]+)*\s+\**&?(\w+)\s*\(',s,re.M): names.add(m.group(1))
    return names
def header_names(src, seen=None):
    seen=set() if seen is None else seen
    out=set()
    for m in re.finditer(r'^#include "([^"]+)"',open(src,errors='replace').read(),re.M):
        for base in (os.path.dirname(src), root+'/tests', root+'/src'):
            h=os.path.normpath(os.path.join(base,m.group(1)))
            if os.path.exists(h):
                break
        else:
            continue
        if h in seen or not h.startswith(root+'/tests'): continue
        seen.add(h)
        out|={(n,h) for n in src_names(h)}
        out|=header_names(h,seen)
    return out
def groups(srcs, objfor):
    srcs=[x for x in srcs if os.path.relpath(x, root) not in ALONE]
    info={s:{(n,s) for n in file_names(s,objfor(s))}|header_names(s) for s in srcs}
    def clash(a,b):
        na={}
        for n,o in a: na.setdefault(n,set()).add(o)
        for n,o in b:
            if n in na and (o not in na[n] or o.endswith('.cpp')): return True
        return False
    # a file's `using namespace` may make names of that namespace meet another file's helpers: keep such files apart from each other only by names
    order=sorted(srcs, key=lambda s:-len(info[s]))
    gs=[]
    for s in order:
        for g in gs:
            if len(g['files'])<MAXG and not clash(info[s],g['names']):
                g['files'].append(s); g['names']|=info[s]; break
        else:
            gs.append({'files':[s],'names':set(info[s])})
    return [sorted(g['files']) for g in gs]
out=[]
# test programs
for d in sorted(glob.glob(build+'/tests/*/CMakeFiles/*_tests.dir')):
    target=os.path.basename(d)[:-4]
    objs=[o for o in glob.glob(d+'/**/*.o',recursive=True) if 'autogen' not in o and 'cmake_pch' not in o]
    srcmap={}
    for o in objs:
        rel=os.path.relpath(o,d)[:-2]
        # tests/<folder>/x_test.cpp or __/cff/..., only the folder's own *_test.cpp
        folder=os.path.basename(os.path.dirname(os.path.dirname(d)))
        if rel.endswith('_test.cpp') and '/' not in rel:
            srcmap[f'{root}/tests/{folder}/{rel}']=o
    if len(srcmap)<2: continue
    gs=groups(list(srcmap), lambda s:srcmap[s])
    out.append((target,gs))
# libraries
for d in sorted(glob.glob(build+'/src/*/CMakeFiles/vorna_*.dir')):
    target=os.path.basename(d)[:-4]
    folder=os.path.basename(os.path.dirname(os.path.dirname(d)))
    objs=[o for o in glob.glob(d+'/*.o') if 'cmake_pch' not in o]
    srcmap={f'{root}/src/{folder}/'+os.path.basename(o)[:-2]:o for o in objs if os.path.basename(o).endswith('.cpp.o')}
    if len(srcmap)<2: continue
    out.append((target,groups(list(srcmap), lambda s:srcmap[s])))
with open(root+'/cmake/unity-groups.cmake','w') as f:
    f.write('''# The files that are compiled together (unity builds), per target: one group
# per line, its files separated by ":", relative to the target's folder. Generated
# from the names each file declares at file level (anonymous namespaces,
# statics, macros): no two files of a group declare the same one. A file
# not listed here is compiled on its own, so a new file never breaks the
# build by meeting another file's helper of the same name.
''')
    for t,gs in out:
        multi=[g for g in gs if len(g)>1]
        if not multi: continue
        f.write(f'set(VORNA_UNITY_{t}\n')
        for g in multi:
            f.write('    "'+':'.join(os.path.basename(x) for x in g)+'"\n')
        f.write(')\n')
