// The search page: a name mask with the rules of tavorn's Find (a field is compared position by
// position up to its first '*', a lone * finds names without extension, case does not count) and
// a text looked for in box, disk and note. The catalog's records lie in small files under s/,
// each a script that hands its data to tv(); a query reads only the files its index entries
// point at, and stops at MAX_SHOWN hits or MAX_BYTES read.
'use strict';

const MAX_SHOWN = 100;
const MAX_BYTES = 10000000;
const store = {};
function tv(name, data) {
  store[name] = data;
}

// Loads s/NAME.js once; later queries find it in the store.
const loading = {};
function load(name) {
  if (!loading[name]) {
    loading[name] = new Promise((done, failed) => {
      const s = document.createElement('script');
      s.src = 's/' + name + '.js';
      s.onload = () => {
        s.remove();
        done(store[name]);
      };
      s.onerror = () => failed(new Error('cannot read ' + s.src));
      document.head.appendChild(s);
    });
  }
  return loading[name];
}

// Capitals as the catalog folds them: Latin, Cyrillic, and the pairs Ёё Єє Її Ўў.
function fold(text) {
  let out = '';
  for (const ch of text) {
    const c = ch.charCodeAt(0);
    if ((c >= 0x61 && c <= 0x7a) || (c >= 0x430 && c <= 0x44f)) out += String.fromCharCode(c - 0x20);
    else if (c === 0x451 || c === 0x454 || c === 0x457 || c === 0x45e) out += String.fromCharCode(c - 0x50);
    else out += ch;
  }
  return out;
}

// The mask split into an 8-character name and a 3-character extension pattern, blank-padded.
function splitMask(mask) {
  let m = mask.slice(0, 12);
  if (m.trim() === '') m = '*.*';
  m = m.padEnd(14, ' ');
  let name = '';
  let ext = '';
  let i = 0;
  if (m[0] === '.') {
    while (name.length < 8 && m[i] !== ' ') name += m[i++];
  } else {
    while (name.length < 8 && m[i] !== ' ' && m[i] !== '.') name += m[i++];
    if (m[i] === '.') i++;
    while (ext.length < 3 && m[i] !== ' ') ext += m[i++];
  }
  return { name: fold(name.padEnd(8, ' ')), ext: fold(ext.padEnd(3, ' ')) };
}

function fieldFits(field, pattern) {
  for (let i = 0; i < pattern.length && pattern[i] !== '*'; i++)
    if (pattern[i] !== field[i]) return false;
  return true;
}

// What the index knows: the first one or two characters of a name ('n') and every three from
// each place ('m' and the place), the first one to three of an extension ('e'), and every three
// characters of a box, disk or note ('t').
function queryKeys(query) {
  const keys = [];
  for (const [kind, pattern] of [['n', query.name], ['e', query.ext]]) {
    const star = pattern.indexOf('*');
    const known = star < 0 ? pattern : pattern.slice(0, star);
    if (kind === 'n' && known.length >= 3) {
      for (let i = 0; i + 3 <= known.length; i++) keys.push('m' + i + known.slice(i, i + 3));
    } else if (known) {
      keys.push(kind + known.slice(0, 3));
    }
  }
  for (let i = 0; i + 3 <= query.text.length; i++) keys.push('t' + query.text.slice(i, i + 3));
  return keys;
}

function hash(key) {
  let h = 2166136261;
  for (let i = 0; i < key.length; i++) h = Math.imul(h ^ key.charCodeAt(i), 16777619) >>> 0;
  return h;
}

// A key's list of record files, stored as the gaps between them in base 28: '?' to 'Z' are
// leading digits, '#' to '>' a number's last digit.
function fileList(text) {
  const out = [];
  let last = -1;
  let value = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c >= 63) {
      value = value * 28 + (c - 63);
    } else {
      last += value * 28 + (c - 35) + 1;
      out.push(last);
      value = 0;
    }
  }
  return out;
}

function intersect(a, b) {
  const out = [];
  let j = 0;
  for (const x of a) {
    while (j < b.length && b[j] < x) j++;
    if (j < b.length && b[j] === x) out.push(x);
  }
  return out;
}

// The hits among a record file's lines, at most `room` of them. A line whose text in capitals
// does not hold the query's text anywhere is passed over before it is split.
function hitsIn(data, query, room) {
  const hits = [];
  const lines = data.split('\n');
  // The catalog's characters are all in code page 866, whose letters toUpperCase folds alike.
  const upper = data.toUpperCase().split('\n');
  for (let i = 0; i < lines.length && hits.length < room; i++) {
    if (query.text && !upper[i].includes(query.text)) continue;
    const f = upper[i].split('\t');
    if (!fieldFits(f[0].padEnd(8, ' '), query.name) || !fieldFits(f[1].padEnd(3, ' '), query.ext))
      continue;
    if (query.text && !f.slice(6, 9).some((t) => t.includes(query.text))) continue;
    const g = lines[i].split('\t');
    hits.push({
      name: g[0], ext: g[1], part: +g[2], link: g[3] === '' ? -1 : +g[3], size: g[4],
      date: g[5], box: g[6], disk: g[7], note: g[8],
    });
  }
  return hits;
}

function cell(row, text, href) {
  const td = row.insertCell();
  if (href) {
    const a = document.createElement('a');
    a.href = href;
    a.textContent = text;
    td.appendChild(a);
  } else {
    td.textContent = text;
  }
  if (href === null) td.className = 'n';
}

function show(meta, hits, status) {
  const table = document.getElementById('results');
  const rows = document.createElement('tbody');
  for (const r of hits) {
    const row = rows.insertRow();
    cell(row, r.ext ? r.name + '.' + r.ext : r.name, r.link >= 0 ? 'p/' + r.link + '.html' : '');
    cell(row, meta.parts[r.part], 'p/' + r.part + '.html');
    cell(row, r.size, null);
    cell(row, r.date);
    cell(row, r.box);
    cell(row, r.disk);
    cell(row, r.note);
  }
  for (const old of [...table.tBodies]) old.remove();
  table.appendChild(rows);
  document.getElementById('status').textContent = status;
}

let current = 0;
async function run() {
  const mine = ++current;
  const started = performance.now();
  const mask = document.getElementById('q').value;
  const text = document.getElementById('t').value.slice(0, 60).replace(/ +$/, '');
  if (mask.trim() === '' && text === '') {
    show(null, [], 'Type a name mask (DOOM*.*, *.ZIP) or a text.');
    return;
  }
  const query = Object.assign(splitMask(mask), { text: fold(text) });
  const meta = await load('meta');
  let bytes = meta.bytes.meta;
  const keys = queryKeys(query);
  const buckets = [...new Set(keys.map((k) => hash(k) % meta.buckets))];
  let files = null;
  for (const b of buckets) bytes += meta.bytes.grams[b];
  const grams = await Promise.all(buckets.map((b) => load('g' + b)));
  for (const key of keys) {
    const g = grams[buckets.indexOf(hash(key) % meta.buckets)];
    const list = key in g ? fileList(g[key]) : [];
    files = files === null ? list : intersect(files, list);
  }
  if (files === null) files = [...Array(meta.bytes.records.length).keys()];
  const hits = [];
  let cut = false;
  // One hit past those shown tells whether there are more.
  for (let at = 0; at < files.length && hits.length <= MAX_SHOWN; at += 8) {
    const batch = files.slice(at, at + 8);
    const size = batch.reduce((n, k) => n + meta.bytes.records[k], 0);
    if (bytes + size > MAX_BYTES) {
      cut = true;
      break;
    }
    bytes += size;
    const data = await Promise.all(batch.map((k) => load('r' + k)));
    if (mine !== current) return;
    for (const d of data) hits.push(...hitsIn(d, query, MAX_SHOWN + 1 - hits.length));
  }
  if (mine !== current) return;
  const ms = Math.round(performance.now() - started);
  let status = hits.length + (hits.length === 1 ? ' item' : ' items') + ' found';
  if (hits.length > MAX_SHOWN) {
    hits.length = MAX_SHOWN;
    status = 'The first ' + MAX_SHOWN + ' items found: give more of the name or the text for the rest';
  }
  if (cut) status += '; the search stopped after reading 10 MB: give more of the name or the text';
  show(meta, hits, status + ' (' + ms + ' ms)');
  const st = document.getElementById('status');
  st.dataset.ms = ms;
  st.dataset.bytes = bytes;
}

function start() {
  const params = new URLSearchParams(location.search);
  document.getElementById('q').value = params.get('q') || '';
  document.getElementById('t').value = params.get('t') || '';
  for (const id of ['q', 't'])
    document.getElementById(id).addEventListener('input', () => run().catch((e) => show(null, [], e.message)));
  document.getElementById('find').addEventListener('submit', (e) => e.preventDefault());
  run().catch((e) => show(null, [], e.message));
}

start();
