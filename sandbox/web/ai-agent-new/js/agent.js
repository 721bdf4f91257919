// Commands for the local agent, and what it answers.

import { call, listen } from './bridge.js';
import { bubble, byId, element, messageRow, onEnter } from './dom.js';

function show(item) {
  byId('agent-log').append(item);
  item.scrollIntoView();
}

listen('nodeserver.received.message', ({ event, data }) =>
  show(data?.text ? messageRow('智能体', false, bubble(data.text)) : element('li', { className: 'tip' }, event)));

onEnter(byId('agent-command'), (text) => {
  show(messageRow('我', true, bubble(text)));
  call('nodeserver', 'execute_command', { command: text, sessionId: String(Date.now()) });
});
