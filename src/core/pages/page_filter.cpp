// The filter bar and its script; see page_filter.h. The script works on the rows of every
// "table.servers": "tr.server" rows with the data attributes data-name, data-address, data-map,
// data-mod, data-mode, data-dialect, data-players, data-bots, data-max, data-ping and data-state,
// and ".player" elements holding the players' readable names.
#include "core/pages/page_filter.h"

namespace tarnel {

namespace {

constexpr const char* kLineEnd = "\r\n";

constexpr const char* kBar =
    R"(<form id="filter" hidden onsubmit="return false" style="font-family:Arial,sans-serif;font-size:small;margin:6px">)"
    R"(<input id="f-q" type="search" size="40" placeholder="Search names, maps, mods, players" aria-label="Search servers and players"> )"
    R"(<label><input id="f-empty" type="checkbox"> hide empty</label> )"
    R"(<label><input id="f-full" type="checkbox"> hide full</label> )"
    R"(<label><input id="f-silent" type="checkbox"> hide no answer</label> )"
    R"(<label>ping at most <input id="f-ping" type="number" min="0" step="10" style="width:5em"> ms</label> )"
    R"(<label>dialect <select id="f-dialect"><option value="">any</option></select></label> )"
    R"(<label>mod <select id="f-mod"><option value="">any</option></select></label>)"
    R"(<p id="f-count"></p></form>)";

// Kept small and plain: every row's search text is made once, so that a keystroke costs one
// substring search per row and a change of "hidden" only where a row's fate changed.
constexpr const char* kScript = R"JS(<script>
// The bar stands above the tables it works on: it starts once the page is read.
document.addEventListener('DOMContentLoaded', function () {
  var tables = document.querySelectorAll('table.servers');
  if (!tables.length) return;
  var form = document.getElementById('filter');
  var $ = function (id) { return document.getElementById(id); };
  var rows = [];
  var mods = {}, dialects = {};
  tables.forEach(function (table) {
    table.querySelectorAll('tr.server').forEach(function (tr, i) {
      var d = tr.dataset;
      var players = Array.prototype.map.call(tr.querySelectorAll('.player'),
        function (p) { return p.textContent.toLowerCase(); });
      var n = function (v) { var x = parseInt(v, 10); return isNaN(x) ? null : x; };
      var row = {tr: tr, table: table, order: i,
        text: [d.name, d.address, d.map, d.mod, d.mode].join('\n').toLowerCase() + '\n' +
              players.join('\n'),
        players: n(d.players) || 0, bots: n(d.bots) || 0, max: n(d.max) || 0,
        ping: n(d.ping), state: d.state || '', mod: d.mod || '', dialect: d.dialect || '',
        shown: true};
      rows.push(row);
      if (row.mod) mods[row.mod] = 1;
      if (row.dialect) dialects[row.dialect] = 1;
    });
  });
  var fill = function (select, values) {
    Object.keys(values).sort().forEach(function (v) {
      var o = document.createElement('option'); o.value = v; o.textContent = v;
      select.appendChild(o);
    });
  };
  fill($('f-mod'), mods);
  fill($('f-dialect'), dialects);
  var sort = {column: -1, down: false};

  var read = function () {
    var p = new URLSearchParams(location.hash.slice(1));
    $('f-q').value = p.get('q') || '';
    $('f-empty').checked = p.get('empty') === '1';
    $('f-full').checked = p.get('full') === '1';
    $('f-silent').checked = p.get('silent') === '1';
    $('f-ping').value = p.get('ping') || '';
    $('f-dialect').value = p.get('dialect') || '';
    $('f-mod').value = p.get('mod') || '';
    var s = /^(\d+)(d?)$/.exec(p.get('sort') || '');
    sort = s ? {column: +s[1], down: s[2] === 'd'} : {column: -1, down: false};
  };
  var write = function () {
    var p = new URLSearchParams();
    if ($('f-q').value) p.set('q', $('f-q').value);
    ['empty', 'full', 'silent'].forEach(function (k) { if ($('f-' + k).checked) p.set(k, '1'); });
    if ($('f-ping').value) p.set('ping', $('f-ping').value);
    if ($('f-dialect').value) p.set('dialect', $('f-dialect').value);
    if ($('f-mod').value) p.set('mod', $('f-mod').value);
    if (sort.column >= 0) p.set('sort', sort.column + (sort.down ? 'd' : ''));
    var hash = p.toString();
    if (hash !== location.hash.slice(1)) history.replaceState(null, '', hash ? '#' + hash : location.pathname);
  };

  var apply = function () {
    var q = $('f-q').value.trim().toLowerCase();
    var hideEmpty = $('f-empty').checked, hideFull = $('f-full').checked;
    var hideSilent = $('f-silent').checked;
    var ping = parseInt($('f-ping').value, 10);
    var dialect = $('f-dialect').value, mod = $('f-mod').value;
    var shown = 0, players = 0;
    for (var i = 0; i < rows.length; ++i) {
      var r = rows[i];
      var silent = r.state === 'no answer';
      var show = !(q && r.text.indexOf(q) < 0) &&
        !(hideEmpty && (r.state === 'empty' || (!silent && r.players === 0))) &&
        !(hideFull && r.state === 'full') &&
        !(hideSilent && silent) &&
        !(!isNaN(ping) && (r.ping === null || r.ping > ping)) &&
        !(dialect && r.dialect !== dialect) &&
        !(mod && r.mod !== mod);
      if (show !== r.shown) { r.tr.hidden = !show; r.shown = show; }
      if (show) { ++shown; players += r.players; }
    }
    $('f-count').textContent = shown + ' of ' + rows.length + ' servers, ' + players +
      (players === 1 ? ' player' : ' players') + ' shown';
  };

  // Numbers by their value; an empty cell (no ping, no map) last whichever the direction.
  var cellValue = function (r, column) {
    var cell = r.tr.cells[column];
    var text = cell ? cell.textContent.trim() : '';
    var x = parseFloat(text);
    return text === '' ? null : isNaN(x) ? text.toLowerCase() : x;
  };
  var arrange = function () {
    tables.forEach(function (table) {
      var own = rows.filter(function (r) { return r.table === table; });
      own.sort(function (a, b) {
        if (sort.column >= 0) {
          var x = cellValue(a, sort.column), y = cellValue(b, sort.column);
          if (x === null || y === null) {
            if (x !== y) return x === null ? 1 : -1;
            return a.order - b.order;
          }
          if (typeof x !== typeof y) { x = String(x); y = String(y); }
          if (x < y) return sort.down ? 1 : -1;
          if (x > y) return sort.down ? -1 : 1;
        }
        return a.order - b.order;
      });
      var parent = own.length ? own[0].tr.parentNode : null;
      own.forEach(function (r) { parent.appendChild(r.tr); });
    });
  };

  tables.forEach(function (table) {
    var head = table.querySelector('tr:not(.server)');
    if (!head) return;
    Array.prototype.forEach.call(head.cells, function (th, column) {
      th.style.cursor = 'pointer';
      th.title = 'Sort by this column';
      th.addEventListener('click', function () {
        sort = {column: column, down: sort.column === column ? !sort.down : false};
        arrange(); write();
      });
    });
  });
  var changed = function () { apply(); write(); };
  form.addEventListener('input', changed);
  form.addEventListener('change', changed);
  window.addEventListener('hashchange', function () { read(); apply(); arrange(); });
  read(); apply(); arrange();
  form.hidden = false;
});
</script>)JS";

}  // namespace

std::string FilterBarText() {
    std::string text = kBar;
    text += kLineEnd;
    for (const char* c = kScript; *c; ++c) {
        if (*c == '\n') {
            text += kLineEnd;
        } else {
            text += *c;
        }
    }
    text += kLineEnd;
    return text;
}

}  // namespace tarnel
