"""A speech server for Orca that writes what it is given to say to a file,
one utterance a line, as it is given, instead of a synthesiser: the screen
reader test (screen_reader_session.sh) reads the file. Orca loads it by its
module name (the speechServerFactory setting, with this folder on
PYTHONPATH); the file is $ORVESSA_SPEECH_LOG.
Orca 43 (Debian 12) calls a server's methods by camelCase names, Orca 48
(Debian 13) several of them by snake_case ones (get_speech_server, get_info,
speak_character, speak_key_event, say_all): the server answers to both, as
one method each, so that either Orca hears the same speech.
"""
import os

from orca import speechserver

_log = None


def _say(text):
    global _log
    if _log is None:
        _log = open(os.environ["ORVESSA_SPEECH_LOG"], "a", buffering=1, encoding="utf-8")
    # One line an utterance: a line break inside one would split it.
    _log.write(" ".join(str(text).split("\n")) + "\n")


class SpeechServer(speechserver.SpeechServer):
    _server = None

    @staticmethod
    def getFactoryName():
        return "Speech log"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer.get_speech_server()]

    @staticmethod
    def get_speech_server(info=None):
        if SpeechServer._server is None:
            SpeechServer._server = SpeechServer()
        return SpeechServer._server

    @staticmethod
    def shutdownActiveServers():
        pass

    def get_info(self):
        return [self.getFactoryName(), "log"]

    def getVoiceFamilies(self):
        return []

    def speak(self, text=None, acss=None, interrupt=True):
        if text:
            _say(text)

    def speak_character(self, character, acss=None):
        _say(character)

    def speak_key_event(self, event, acss=None):
        name = getattr(event, "get_key_name", None) or getattr(event, "getKeyName", None)
        _say(name() if name else event)

    def say_all(self, utterance_iterator, progress_callback):
        for context, _ in utterance_iterator:
            _say(context.utterance)

    # Orca 43's names for the same methods.
    getSpeechServer = get_speech_server
    getInfo = get_info
    speakCharacter = speak_character
    speakKeyEvent = speak_key_event
    sayAll = say_all
