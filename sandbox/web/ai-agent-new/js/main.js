import './agent.js';
import './attachments.js';
import './guide.js';
import { returnTo } from './chat_list.js';
import { call } from './bridge.js';
import { changed, openChat } from './conversation.js';
import { refreshDirectory } from './directory.js';
import { byId, keptPlace, showTab, tell } from './dom.js';
import { refreshFavourites } from './favourites.js';

window.onunhandledrejection = ({ reason }) => tell(reason.message, true);

function goTo(tab) {
  showTab(tab);
  if (tab === 'favourites') refreshFavourites();
  // The open chat may have had news meanwhile, which is read now.
  if (tab === 'chats') changed();
}

byId('tabs').onclick = ({ target }) => target.dataset.tab && goTo(target.dataset.tab);

// Loaded again where it was, the page opens the chat and the tab that it showed.
async function returnToPlace() {
  const { tab, chat } = keptPlace();
  if (chat) await openChat(await call('chat', 'getChatInfo', { chatId: chat }));
  if (tab) goTo(tab);
}

call('system', 'webLoaded');
returnTo(returnToPlace());
refreshDirectory();
