// The small agent window: the agent's dialogue, and the buttons that resize or hide the window.

import './agent.js';
import { call, listen } from './bridge.js';
import { byId } from './dom.js';

listen('varrow.agent.change', ({ agent_id: id }) => (byId('agent-name').textContent = `智能体 ${id}`));

for (const button of document.querySelectorAll('[data-command]'))
  button.onclick = () => call('system', button.dataset.command);

call('system', 'webLoaded');
