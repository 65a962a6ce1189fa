#!/usr/bin/env python3
"""Writes cmake/unity-groups.cmake: which source files of each library and
test program are compiled together. Two files share a group only when no
name they declare at file level (helpers in anonymous namespaces, statics,
macros, classes; the names of the test headers they include) meets one of
the other's. A file whose classes outside its anonymous namespaces take a
type of them as a base or member (a fixture's tests, a parameterised suite)
is compiled alone: included into a group, GCC warns of such a class as it
would in a header. Reads the object files of a build without unity groups
(for the file-local names the compiler emitted) and the sources.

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
def code_only(s):
    """The text with comments, literals and preprocessor lines blanked
    (newlines kept), so that braces and names are the code's own."""
    out=list(s); i=0; n=len(s)
    def blank(a,b):
        for k in range(a,min(b,n)):
            if out[k]!='\n': out[k]=' '
    while i<n:
        c=s[i]
        if c=='#' and s[s.rfind('\n',0,i)+1:i].strip()=='':
            j=i
            while True:
                j=s.find('\n',j); j=n if j<0 else j
                if j==n or s[j-1]!='\\': break
                j+=1
            blank(i,j); i=j
        elif s.startswith('//',i):
            j=s.find('\n',i); j=n if j<0 else j; blank(i,j); i=j
        elif s.startswith('/*',i):
            j=s.find('*/',i+2); j=n if j<0 else j+2; blank(i,j); i=j
        elif c=='"' and i>0 and s[i-1]=='R' and (i<2 or not (s[i-2].isalnum() or s[i-2]=='_') or s[i-2] in 'uUL8'):
            m=re.match(r'"([^()\\\s]{0,16})\(',s[i:])
            if not m: i+=1; continue
            j=s.find(')'+m.group(1)+'"',i); j=n if j<0 else j+len(m.group(1))+2; blank(i,j); i=j
        elif c=='"' or (c=="'" and not (i>0 and s[i-1].isalnum())):
            j=i+1
            while j<n and s[j]!=c and s[j]!='\n': j+=2 if s[j]=='\\' else 1
            blank(i,j+1); i=j+1
        else: i+=1
    return ''.join(out)
# A test whose fixture is named: the class gtest defines for it derives from that.
TEST_MACRO=r'\s*(?:TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\s*\(\s*(\w+)'
def uses_anonymous_types(path):
    """Whether a class this file defines outside its anonymous namespaces
    (a test fixture's test, a parameterised suite) takes a type of them as a
    base or member: compiled as an included file of a group, GCC warns of it
    (-Wsubobject-linkage), as it would in a header."""
    c=code_only(open(path,errors='replace').read())
    stack=[]; last=0; anon_text=[]; classes=[]
    for i,ch in enumerate(c):
        if ch in ';{}':
            head=c[last:i]; last=i+1
        if ch=='{':
            if re.search(r'\bnamespace\s*$',head): kind='anon'
            elif re.search(r'\bnamespace\s+[\w:]+\s*$',head): kind='ns'
            elif all(k=='ns' for k,_ in stack) and (re.match(r'\s*(?:template\s*<.*>\s*)?(?:class|struct|union)\s+\w+',head,re.S) or re.match(TEST_MACRO,head)): kind='class'
            else: kind='other'
            if kind=='anon' and not any(k=='anon' for k,_ in stack): anon_start=i
            stack.append((kind,(i,head)))
        elif ch=='}' and stack:
            kind,(start,head)=stack.pop()
            if kind=='anon' and not any(k=='anon' for k,_ in stack): anon_text.append(c[anon_start:i])
            if kind=='class':
                m=re.match(TEST_MACRO,head)
                if m: classes.append(m.group(1)); continue
                # its bases and members, not the bodies of its functions
                body=c[start+1:i]
                while True:
                    b=re.sub(r'\{[^{}]*\}','',body)
                    if b==body: break
                    body=b
                classes.append(head+body)
    anon=set()
    for t in anon_text:
        anon|=set(re.findall(r'\b(?:class|struct|union|enum(?:\s+class|\s+struct)?)\s+(\w+)',t))
        anon|=set(re.findall(r'\busing\s+(\w+)\s*=',t))
    return any(re.search(r'\b'+n+r'\b',t) for t in classes for n in anon)
def groups(srcs, objfor):
    srcs=[x for x in srcs if os.path.relpath(x, root) not in ALONE and not uses_anonymous_types(x)]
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
