import './agent.js';
import './attachments.js';
import './guide.js';
import { refreshChats } from './chat_list.js';
import { call } from './bridge.js';
import { changed } from './conversation.js';
import { refreshDirectory } from './directory.js';
import { byId, showTab, tell } from './dom.js';
import { refreshFavourites } from './favourites.js';

window.onunhandledrejection = ({ reason }) => tell(reason.message, true);

byId('tabs').onclick = ({ target }) => {
  const { tab } = target.dataset;
  if (!tab) return;
  showTab(tab);
  if (tab === 'favourites') refreshFavourites();
  // The open chat may have had news meanwhile, which is read now.
  if (tab === 'chats') changed();
};

call('system', 'webLoaded');
refreshChats();
refreshDirectory();
