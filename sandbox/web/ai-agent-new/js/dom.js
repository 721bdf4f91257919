// Small builders. Texts always become text nodes: other people write them.

const AVATAR_COLOURS = ['#3370ff', '#14b8a6', '#f59e0b', '#8b5cf6', '#ec4899', '#0ea5e9'];

const NOTICE_MS = 4000;
let hideNotice;

export const byId = (id) => document.getElementById(id);

// A short line at the top of the page, red for a failure.
export function tell(text, isFailure = false) {
  const notice = byId('notice');
  Object.assign(notice, { textContent: text, className: isFailure ? 'failure' : '', hidden: false });
  clearTimeout(hideNotice);
  hideNotice = setTimeout(() => (notice.hidden = true), NOTICE_MS);
}

export function element(tag, properties, ...children) {
  const node = Object.assign(document.createElement(tag), properties);
  node.append(...children.filter(Boolean));
  return node;
}

export function avatar(name) {
  const characters = [...name];
  const hash = characters.reduce((sum, character) => sum + character.codePointAt(0), 0);
  const label = (characters.length > 3 ? characters.slice(0, 2) : characters.slice(-2)).join('');
  return element('span', { className: 'avatar', style: `background: ${AVATAR_COLOURS[hash % AVATAR_COLOURS.length]}` }, label);
}

export function row(title, detail, properties, ...end) {
  const lines = element('div', { className: 'lines' }, element('span', {}, title), element('small', {}, detail));
  return element('li', properties, avatar(title), lines, element('div', { className: 'end' }, ...end));
}

export function messageRow(name, isOwn, ...parts) {
  return element('li', { className: isOwn ? 'message own' : 'message' }, avatar(name), element('div', {}, ...parts));
}

const shownData = new WeakMap();

// Fills the list with rows made from the data, unless it shows that data already: a list rebuilt between the press and
// the release of a button would lose the click.
export function renderList(list, data, rowsOf) {
  const shown = JSON.stringify(data);
  if (shownData.get(list) === shown) return;
  shownData.set(list, shown);
  keptRows.delete(list);
  list.replaceChildren(...rowsOf(data));
}

const keptRows = new WeakMap();

// For a long list of which a change touches a few rows, such as the chat list of a large account: a row is made again
// only where `shownAs` of its item has changed, and the rows that stay are left where they are, so that a change
// neither builds nor lays out thousands of rows again.
export function renderRows(list, items, idOf, shownAs, rowOf) {
  const kept = keptRows.get(list) ?? new Map();
  const rows = new Map();
  for (const item of items) {
    const id = idOf(item);
    const shown = shownAs(item);
    const before = kept.get(id);
    rows.set(id, { shown, node: before?.shown === shown ? before.node : rowOf(item) });
  }
  shownData.delete(list);
  keptRows.set(list, rows);
  const nodes = new Set([...rows.values()].map(({ node }) => node));
  for (const child of [...list.children]) {
    if (!nodes.has(child)) child.remove();
  }
  // What is left keeps its order, bar the rows that moved, which are put in their places.
  let next = list.firstElementChild;
  for (const node of nodes) {
    if (node === next) next = next.nextElementSibling;
    else list.insertBefore(node, next);
  }
}

export const bubble = (text) => element('p', { className: 'bubble' }, text);

// A chat listed before its messages have come has no time yet: zero, which is not midnight of 1970.
export const clock = (milliseconds) =>
  Number(milliseconds) > 0 ? new Date(Number(milliseconds)).toTimeString().slice(0, 5) : '';

export function onEnter(textarea, submit) {
  textarea.onkeydown = (event) => {
    if (event.key !== 'Enter' || event.shiftKey || event.isComposing) return;
    event.preventDefault();
    const text = textarea.value.trim();
    textarea.value = '';
    if (text) submit(text);
  };
}

// Where the user is, kept in the address after the route, so that a page loaded again where it was comes back there.
export const keptPlace = () => Object.fromEntries(new URLSearchParams(location.hash.split('?')[1] ?? ''));

export function keepPlace(name, value) {
  const [route, query] = location.hash.split('?');
  const place = new URLSearchParams(query ?? '');
  place.set(name, value);
  history.replaceState(history.state, '', `${route || '#/'}?${place}`);
}

export function showTab(name) {
  for (const button of byId('tabs').children) {
    button.classList.toggle('current', button.dataset.tab === name);
    byId(button.dataset.tab).hidden = button.dataset.tab !== name;
  }
  keepPlace('tab', name);
}

// Runs `refresh` once at a time; calls that come meanwhile are merged into one further run.
export function coalesced(refresh) {
  let running = null;
  let again = false;
  const run = async () => {
    try {
      do {
        again = false;
        await refresh();
      } while (again);
    } finally {
      running = null;
    }
  };
  return () => {
    again = true;
    return (running ??= run());
  };
}
