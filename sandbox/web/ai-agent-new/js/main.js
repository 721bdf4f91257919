import './agent.js';
import './attachments.js';
import './guide.js';
import { refreshChats } from './chat_list.js';
import { call } from './bridge.js';
import { refreshDirectory } from './directory.js';
import { byId, showTab } from './dom.js';

const COMPLAINT_MS = 4000;

window.onunhandledrejection = ({ reason }) => {
  Object.assign(byId('complaint'), { textContent: reason.message, hidden: false });
  setTimeout(() => (byId('complaint').hidden = true), COMPLAINT_MS);
};

byId('tabs').onclick = ({ target }) => target.dataset.tab && showTab(target.dataset.tab);

call('system', 'webLoaded');
refreshChats();
refreshDirectory();
