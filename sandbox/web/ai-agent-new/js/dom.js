// Small builders. Texts always become text nodes: other people write them.

const AVATAR_COLOURS = ['#3370ff', '#14b8a6', '#f59e0b', '#8b5cf6', '#ec4899', '#0ea5e9'];

export const byId = (id) => document.getElementById(id);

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

export const bubble = (text) => element('p', { className: 'bubble' }, text);

export const clock = (milliseconds) => new Date(Number(milliseconds)).toTimeString().slice(0, 5);

export function onEnter(textarea, submit) {
  textarea.onkeydown = (event) => {
    if (event.key !== 'Enter' || event.shiftKey || event.isComposing) return;
    event.preventDefault();
    const text = textarea.value.trim();
    textarea.value = '';
    if (text) submit(text);
  };
}

export function showTab(name) {
  for (const button of byId('tabs').children) {
    button.classList.toggle('current', button.dataset.tab === name);
    byId(button.dataset.tab).hidden = button.dataset.tab !== name;
  }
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
